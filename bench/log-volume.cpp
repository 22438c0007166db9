// Feeds the log window a given number of lines through the message handler, as a tool left
// running for days would, then opens it as Ctrl+L does. Prints on standard output, one
// "name value" pair a line: resident memory before and after the lines, the time the lines
// took, and the time from Ctrl+L to the window painted. The handler's copy of each line on
// standard error is the caller's to discard.
//   bench-log-volume LINES
#include "app/appstate.h"
#include "log/logwindow.h"
#include "log/logwindowdialog.h"
#include "log/messagehandler.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QWindow>

#include <cstdio>
#include <malloc.h>

namespace {

qint64 residentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Bytes the program holds on the heap, apart from what the allocator keeps for reuse.
qint64 heapInUseKib()
{
    return qint64(mallinfo2().uordblks) / 1024;
}

void waitUntilExposed(QWidget &widget)
{
    while (!widget.windowHandle() || !widget.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;

    QMainWindow mainWindow;
    mainWindow.resize(665, 517);
    mainWindow.show();
    waitUntilExposed(mainWindow);
    LogWindow window;
    logWindow = &window;
    qInstallMessageHandler(logWindowMessageHandler);
    QCoreApplication::processEvents();
    const qint64 before = residentKib();
    const qint64 heapBefore = heapInUseKib();

    // A dfu-util start line, the most common long line of a real log.
    const QString path = QStringLiteral("/tmp/upgrade_Ab12Cd");
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < lines; ++i) {
        qInfo() << "Start " << path + QStringLiteral("/dfu-util")
                << QStringList{"-d",
                               "0483",
                               "-a",
                               "0",
                               "-s",
                               "0x08000000:2048",
                               "-U",
                               path + QStringLiteral("/uploaded_FW_info.bin"),
                               QString::number(i)};
    }
    QCoreApplication::processEvents();
    const qint64 appendMs = clock.elapsed();
    const qint64 after = residentKib();
    const qint64 heapAfter = heapInUseKib();

    clock.restart();
    window.toggle_visibility(&mainWindow);
    waitUntilExposed(*window.dialog());
    window.dialog()->repaint();
    QCoreApplication::processEvents();
    const qint64 showMs = clock.elapsed();

    qInstallMessageHandler(nullptr);
    std::printf("lines %d\nrss_before_kib %lld\nrss_after_kib %lld\nheap_before_kib %lld\nheap_after_kib %lld\n"
                "append_ms %lld\nshow_ms %lld\n",
                lines, before, after, heapBefore, heapAfter, appendMs, showMs);
    return 0;
}
