#pragma once

#include <QObject>
#include <QPointer>
#include <QtGlobal>

#include <memory>

class LogLines;
class LogWindowDialog;
class QMainWindow;

// Relays diagnostic messages from any thread to the log's lines, and owns the dialog that
// shows them, built when it is first needed: most runs never open it.
class LogWindow : public QObject
{
    Q_OBJECT

public:
    explicit LogWindow(QObject *parent = nullptr);
    ~LogWindow() override;

    // Builds the dialog if it is not there yet.
    LogWindowDialog *dialog() const;

    // Takes in what other threads logged and the event loop has not delivered yet. After
    // the event loop has ended nothing else would, and those lines would be lost from the
    // log window and from standard error.
    void deliverQueuedMessages();

signals:
    // Emitted on the thread that logged; the message reaches the lines on the GUI thread,
    // in the order each thread logged.
    void sendMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg);
    // The dialog has just been built, hidden.
    void dialogBuilt(LogWindowDialog *dialog) const;

public slots:
    void outputMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg);
    // Hides a visible dialog, or shows it beside the main window, whole on that window's
    // screen (or where it was, without a main window).
    void toggle_visibility(QMainWindow *mainWindow);
    // Hides the dialog, if there is one.
    void hide();

private:
    void placeBeside(const QMainWindow &mainWindow);
    void relay(QtMsgType type, const QMessageLogContext &context, const QString &msg);

    LogLines *const lines;
    mutable std::unique_ptr<LogWindowDialog> logDialog;
};

// The process's log window, which the message handler relays to; null before start-up has
// made it and once it is gone.
extern QPointer<LogWindow> logWindow;
