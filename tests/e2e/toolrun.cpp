#include "toolrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QPoint>
#include <QRegularExpression>

#include <X11/Xlib.h>

#include <csignal>

namespace {

const QString windowTitle = QStringLiteral("Kelvora Firmware Upgrade Tool");

QString runCommand(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess command;
    command.start(program, arguments);
    command.waitForFinished(20000);
    if (exitCode)
        *exitCode = command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1;
    return QString::fromLocal8Bit(command.readAllStandardOutput()).trimmed();
}

} // namespace

ToolRun::ToolRun(const QString &program, const QStringList &arguments, const QProcessEnvironment &extraEnvironment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The tests read the window's English texts, whatever the language of the machine.
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    env.insert(extraEnvironment);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
}

ToolRun::~ToolRun()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

void ToolRun::readOutput()
{
    // Windows programs end their lines with CR LF.
    output += QString::fromLocal8Bit(process.readAll()).remove(QLatin1Char('\r'));
}

int ToolRun::waitForLog(const QString &text, int timeoutMs, int from)
{
    // Chained after a failed wait: that one's miss is the one to report.
    if (from < 0)
        return -1;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        readOutput();
        const int at = output.indexOf(text, from);
        if (at >= 0)
            return at + text.size();
        if (timer.elapsed() > timeoutMs || process.state() == QProcess::NotRunning) {
            // Qt Test cuts a failure's message after about 1000 characters: the line first.
            missed = QStringLiteral("not in the log after position %1 within %2 ms%3: %4\n--- the log's end:\n%5")
                         .arg(QString::number(from), QString::number(timeoutMs),
                              isRunning() ? QString() : QStringLiteral(" (the program ended)"), text,
                              output.mid(from).right(600));
            return -1;
        }
        process.waitForReadyRead(100);
    }
}

bool ToolRun::findWindow()
{
    windowId = runCommand(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--name"), QStringLiteral("^%1$").arg(windowTitle)})
                   .section(QLatin1Char('\n'), 0, 0);
    return !windowId.isEmpty();
}

QString ToolRun::windowNamed(const QString &title) const
{
    return runCommand(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                       QStringLiteral("^%1$").arg(QRegularExpression::escape(title))})
        .section(QLatin1Char('\n'), 0, 0);
}

bool ToolRun::hasWindow(const QString &title) const
{
    return !windowNamed(title).isEmpty();
}

int ToolRun::visibleWindowCount() const
{
    const QString ids =
        runCommand(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--pid"), QString::number(process.processId())});
    return ids.isEmpty() ? 0 : ids.count(QLatin1Char('\n')) + 1;
}

bool ToolRun::closeWindow()
{
    bool isNumber = false;
    const Window window = windowId.toULong(&isNumber);
    Display *display = isNumber ? XOpenDisplay(nullptr) : nullptr;
    if (!display)
        return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XCloseDisplay(display);
    return sent;
}

bool ToolRun::click(const QPoint &point)
{
    int exitCode = -1;
    runCommand(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), windowId,
                QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")},
               &exitCode);
    return exitCode == 0;
}

bool ToolRun::pressKey(const QString &key)
{
    return typeInto(windowId, {key});
}

bool ToolRun::pressKeysIn(const QString &title, const QStringList &keys)
{
    const QString window = windowNamed(title);
    return !window.isEmpty() && typeInto(window, keys);
}

bool ToolRun::typeInto(const QString &window, const QStringList &keys)
{
    int exitCode = -1;
    // Without a window manager nothing gives the window the keyboard focus but us.
    runCommand(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, &exitCode);
    for (const QString &key : keys) {
        if (exitCode != 0)
            return false;
        runCommand(QStringLiteral("xdotool"), {QStringLiteral("key"), key}, &exitCode);
    }
    return exitCode == 0;
}

bool ToolRun::screenshot(const QString &name)
{
    return saveImage({QStringLiteral("-window"), windowId}, name);
}

bool ToolRun::saveImage(const QStringList &source, const QString &name) const
{
    QDir().mkpath(QStringLiteral(E2E_SCREENSHOT_DIR));
    int exitCode = -1;
    runCommand(QStringLiteral("import"), source + QStringList{QStringLiteral(E2E_SCREENSHOT_DIR "/%1.png").arg(name)},
               &exitCode);
    return exitCode == 0;
}

QRect ToolRun::screenArea(const QString &window) const
{
    if (window.isEmpty())
        return QRect();
    // Lines of the form "X=10".
    QMap<QString, int> values;
    const QString shell =
        runCommand(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    for (const QString &line : shell.split(QLatin1Char('\n')))
        values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

bool ToolRun::screenshotWithBox(const QString &boxTitle, const QString &name)
{
    const QRect box = screenArea(windowNamed(boxTitle));
    if (box.isEmpty())
        return false;
    const QRect area = box.united(screenArea(windowId));
    return saveImage({QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                      QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
                      QStringLiteral("+repage")},
                     name);
}

bool ToolRun::terminate()
{
    sendTerminationSignal();
    return waitForNormalExit(30000);
}

void ToolRun::sendTerminationSignal()
{
    ::kill(pid_t(process.processId()), SIGTERM);
}

bool ToolRun::waitForNormalExit(int timeoutMs)
{
    const bool finished = process.waitForFinished(timeoutMs);
    readOutput();
    return finished && process.exitStatus() == QProcess::NormalExit;
}
