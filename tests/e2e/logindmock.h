#pragma once

#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

// A D-Bus system bus of the test's own, with python-dbusmock's stand-in for logind on it.
// Only the program under test is pointed at it, through environment(): the test process
// itself talks to it over a connection of its own and leaves the machine's bus alone.
class LogindMock
{
public:
    LogindMock();
    ~LogindMock();

    LogindMock(const LogindMock &) = delete;
    LogindMock &operator=(const LogindMock &) = delete;

    // Whether python-dbusmock and dbus-daemon are there to be started.
    static QString missingTool();

    // Starts the bus and the mock and waits until the mock has taken logind's name.
    bool start();
    QString error() const { return problem; }
    QProcessEnvironment environment() const;

    // From now on Inhibit answers with an error, as logind does when it refuses.
    bool refuseInhibit();
    // logind's inhibitor locks, each as what, who, why and mode. A failed call gives one
    // entry naming the failure, which no expected list holds.
    QList<QStringList> inhibitors();

private:
    bool startBus();
    bool waitForLogind();

    QTemporaryDir folder;
    QProcess bus;
    QProcess mock;
    QString address;
    QString connectionName;
    QString problem;
};
