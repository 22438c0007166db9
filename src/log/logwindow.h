#pragma once

#include <QObject>
#include <QPointer>
#include <QtGlobal>

#include <memory>

class LogWindowDialog;
class QMainWindow;

// Relays diagnostic messages from any thread to the log window dialog, which it owns.
class LogWindow : public QObject
{
    Q_OBJECT

public:
    explicit LogWindow(QObject *parent = nullptr);
    ~LogWindow() override;

    LogWindowDialog *dialog() const;

    // Hands the dialog what other threads logged and the event loop has not delivered yet.
    // After the event loop has ended nothing else would, and those lines would be lost from
    // the view and from standard error.
    void deliverQueuedMessages();

signals:
    // Emitted on the thread that logged; the message reaches the dialog on the GUI
    // thread, in the order each thread logged.
    void sendMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg);

public slots:
    void outputMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg);
    // Hides a visible dialog, or shows it beside the main window, whole on that window's
    // screen (or where it was, without a main window).
    void toggle_visibility(QMainWindow *mainWindow);

private:
    void placeBeside(const QMainWindow &mainWindow);
    void relay(QtMsgType type, const QMessageLogContext &context, const QString &msg);

    std::unique_ptr<LogWindowDialog> logDialog;
};

// The process's log window, which the message handler relays to; null before start-up has
// made it and once it is gone.
extern QPointer<LogWindow> logWindow;
