#include "log/messagehandler.h"

#include "log/logwindow.h"

void logWindowMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (LogWindow *window = logWindow.data())
        emit window->sendMessage(type, context, msg);
}
