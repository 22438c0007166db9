#pragma once

#include <QtGlobal>

// Qt message handler that hands every message to the process-wide log window, and
// drops it once there is none.
void logWindowMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg);
