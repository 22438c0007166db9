#include "log/logwindow.h"

#include "log/loglines.h"
#include "log/logwindowdialog.h"
#include "log/messageformat.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QThread>

#include <cstdlib>

QPointer<LogWindow> logWindow;

namespace {

// A message with its own copy of the context, which is valid only during the logging call.
struct LoggedMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;

    LoggedMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
        : type(type)
        , file(context.file)
        , line(context.line)
        , function(context.function)
        , category(context.category)
        , text(text)
    {}

    void deliverTo(LogLines &lines) const
    {
        const QMessageLogContext context(pointer(file), line, pointer(function), pointer(category));
        lines.outputMessage(type, context, text);
    }

    static const char *pointer(const QByteArray &bytes) { return bytes.isNull() ? nullptr : bytes.constData(); }
};

} // namespace

LogWindow::LogWindow(QObject *parent)
    : QObject(parent)
    , lines(new LogLines(this))
{
    // The context cannot be queued as it is, so the signal runs on the logging thread
    // and relay() carries a copy across.
    connect(this, &LogWindow::sendMessage, this, &LogWindow::relay, Qt::DirectConnection);
}

LogWindow::~LogWindow() = default;

LogWindowDialog *LogWindow::dialog() const
{
    if (!logDialog) {
        logDialog = std::make_unique<LogWindowDialog>(nullptr, lines);
        // The log window belongs to the main window: closing the main window ends the
        // program even while the log window is shown.
        logDialog->setAttribute(Qt::WA_QuitOnClose, false);
        emit dialogBuilt(logDialog.get());
    }
    return logDialog.get();
}

void LogWindow::deliverQueuedMessages()
{
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void LogWindow::outputMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    emit sendMessage(type, context, msg);
}

void LogWindow::toggle_visibility(QMainWindow *mainWindow)
{
    if (logDialog && logDialog->isVisible()) {
        logDialog->hide();
        return;
    }
    dialog()->show();
    if (mainWindow)
        placeBeside(*mainWindow);
}

void LogWindow::hide()
{
    if (logDialog)
        logDialog->hide();
}

// To the right of the main window and top-aligned with it, but moved (and if need be made
// smaller) so that the whole frame, title bar included, lies on the main window's screen:
// beside a main window near the screen's edge the buttons would otherwise be out of reach.
void LogWindow::placeBeside(const QMainWindow &mainWindow)
{
    const QRect mainGeometry = mainWindow.geometry();
    const QScreen *screen = QGuiApplication::screenAt(mainWindow.frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect wanted(QPoint(mainGeometry.right(), mainGeometry.top()), logDialog->size());
    if (!screen) {
        logDialog->setGeometry(wanted);
        return;
    }
    const QRect available = screen->availableGeometry();
    const QRect inner = logDialog->geometry();
    const QRect outer = logDialog->frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    QRect framed = wanted.marginsAdded(frame);
    framed.setSize(framed.size().boundedTo(available.size()));
    framed.moveRight(qMin(framed.right(), available.right()));
    framed.moveLeft(qMax(framed.left(), available.left()));
    framed.moveBottom(qMin(framed.bottom(), available.bottom()));
    framed.moveTop(qMax(framed.top(), available.top()));
    logDialog->setGeometry(framed.marginsRemoved(frame));
}

void LogWindow::relay(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (QThread::currentThread() == thread()) {
        lines->outputMessage(type, context, msg);
        return;
    }
    if (type == QtFatalMsg) {
        // The process ends before the GUI thread could show it.
        printStandardErrorLine(type, context, msg);
        std::abort();
    }
    const LoggedMessage message(type, context, msg);
    QMetaObject::invokeMethod(
        this, [this, message] { message.deliverTo(*lines); }, Qt::QueuedConnection);
}
