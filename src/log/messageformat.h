#pragma once

#include <QString>
#include <QtGlobal>

// The log view's line for a message; a null text for a message type Qt does not define.
QString logViewText(QtMsgType type, const QString &msg);

// Prints "Info: <msg> (<file>:<line>, <function>)" and its siblings on standard error;
// a missing file or function prints as "(null)".
void printStandardErrorLine(QtMsgType type, const QMessageLogContext &context, const QString &msg);
