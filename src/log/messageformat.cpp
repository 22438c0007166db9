#include "log/messageformat.h"

#include <QString>

#include <cstdio>

namespace {

const char *orNull(const char *text)
{
    return text ? text : "(null)";
}

const char *standardErrorFormat(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "Debug: %s (%s:%u, %s)\n";
    case QtWarningMsg:
        return "Warning: %s (%s:%u, %s)\n";
    case QtCriticalMsg:
        return "Critical: %s (%s:%u, %s)\n";
    case QtFatalMsg:
        return "Fatal: %s (%s:%u, %s)\n";
    case QtInfoMsg:
        return "Info: %s (%s:%u, %s)\n";
    }
    return nullptr;
}

// Not translated: a saved log reads the same for whoever supports the user.
const char *viewTemplate(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "Debug: %1";
    case QtWarningMsg:
        return "Warning: %1";
    case QtCriticalMsg:
        return "CRITICAL: %1";
    case QtFatalMsg:
        return "FATAL: %1";
    case QtInfoMsg:
        return "%1";
    }
    return nullptr;
}

} // namespace

QString logViewText(QtMsgType type, const QString &msg)
{
    const char *text = viewTemplate(type);
    return text ? QString::fromLatin1(text).arg(msg) : QString();
}

void printStandardErrorLine(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    const char *format = standardErrorFormat(type);
    if (!format)
        return;
    const QByteArray localMsg = msg.toLocal8Bit();
    std::fprintf(stderr, format, localMsg.constData(), orNull(context.file), unsigned(context.line),
                 orNull(context.function));
}
