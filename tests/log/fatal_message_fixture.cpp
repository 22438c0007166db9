#include "log/logwindow.h"
#include "log/messagehandler.h"

#include <QApplication>
#include <QThread>

// Usage: fatal_message_fixture [worker]
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    LogWindow window;
    logWindow = &window;
    qInstallMessageHandler(logWindowMessageHandler);

    if (argc > 1 && qstrcmp(argv[1], "worker") == 0) {
        QThread *thread = QThread::create([] { qFatal("it broke on %s", "a worker"); });
        thread->start();
        thread->wait();
    } else {
        qFatal("it broke");
    }
    return 0;
}
