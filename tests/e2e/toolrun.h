#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A built program running in a real window of the X server named by $DISPLAY, driven
// through X events (xdotool) like a person would. Its standard output and error are read
// together as its log.
class ToolRun
{
public:
    ToolRun(const QString &program, const QStringList &arguments, const QProcessEnvironment &extraEnvironment);
    ~ToolRun();

    // Waits until the program's standard error holds the text after position `from`.
    // Returns the position just after the text, or -1 on time-out or exit; missReport()
    // then names the text. A sequence of waits passes each one the position the last
    // returned, and stops at the first -1.
    int waitForLog(const QString &text, int timeoutMs, int from = 0);
    // For the message of a failed wait: the text it did not find, then the end of the log
    // after where it looked.
    QString missReport() const { return missed; }
    QString log() const { return output; }
    // Takes in what the program has written so far.
    void readOutput();

    bool findWindow();
    // Whether a visible window of the program carries exactly this title.
    bool hasWindow(const QString &title) const;
    // The program's visible windows, titled or not (a dialog without a title of its own has
    // none that a search by name finds).
    int visibleWindowCount() const;
    // Asks the window to close as a window manager does when its close button is clicked.
    bool closeWindow();
    // Clicks with the pointer at a point given in the window's own coordinates.
    bool click(const QPoint &point);
    // Types a key into the window, as named by xdotool ("q", "ctrl+l").
    bool pressKey(const QString &key);
    // Types keys into another visible window of the program, found by its exact title.
    bool pressKeysIn(const QString &title, const QStringList &keys);
    bool screenshot(const QString &name);
    // Takes the screen area that the window and its box titled `boxTitle` cover. X keeps no
    // content for the part of a window another one covers: a shot of the window alone
    // shows the box on it as a black rectangle.
    bool screenshotWithBox(const QString &boxTitle, const QString &name);

    // Ends the program like the desktop session does (SIGTERM) and waits for its exit.
    bool terminate();
    // Sends SIGTERM without waiting.
    void sendTerminationSignal();
    // True only for a normal exit within the time.
    bool waitForNormalExit(int timeoutMs);
    bool isRunning() const { return process.state() != QProcess::NotRunning; }
    int exitCode() const { return process.exitCode(); }
    QString tempPath() const { return temp.path(); }
    QString runtimePath() const { return runtime.path(); }

private:
    // The id of a visible window of the program with exactly this title, or empty.
    QString windowNamed(const QString &title) const;
    bool typeInto(const QString &window, const QStringList &keys);
    // Where the window is on the screen, or an empty rectangle.
    QRect screenArea(const QString &window) const;
    // Saves what ImageMagick's import takes with these options as the screenshot `name`.
    bool saveImage(const QStringList &source, const QString &name) const;

    QTemporaryDir temp;
    QTemporaryDir runtime;
    QProcess process;
    QString output;
    QString missed;
    QString windowId;
};
