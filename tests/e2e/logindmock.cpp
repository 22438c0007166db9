#include "logindmock.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace {

const QString logind = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
// Debian's python3-dbusmock is a module of the system's own Python.
const QString python = QStringLiteral("/usr/bin/python3");
const int startTimeoutMs = 15000;

// A system bus that lets everyone own any name and call anything, listening in `folder`.
QByteArray busConfiguration(const QString &folder)
{
    return QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir=%1</listen>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow send_type="signal"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
  </policy>
</busconfig>
)")
        .arg(folder)
        .toUtf8();
}

} // namespace

LogindMock::LogindMock()
    : connectionName(QStringLiteral("logind-mock-%1").arg(quintptr(this)))
{}

LogindMock::~LogindMock()
{
    QDBusConnection::disconnectFromBus(connectionName);
    for (QProcess *process : {&mock, &bus}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished();
        }
    }
}

QString LogindMock::missingTool()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        return QStringLiteral("dbus-daemon is not installed");
    if (QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0)
        return QStringLiteral("python3-dbusmock is not installed");
    return QString();
}

bool LogindMock::start()
{
    if (!startBus())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(environment());
    mock.setProcessEnvironment(env);
    mock.setProcessChannelMode(QProcess::MergedChannels);
    mock.start(python, {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                        QStringLiteral("--template"), QStringLiteral("logind")});
    return waitForLogind();
}

bool LogindMock::startBus()
{
    if (!folder.isValid()) {
        problem = QStringLiteral("no temporary folder");
        return false;
    }
    QFile config(folder.filePath(QStringLiteral("system-bus.conf")));
    if (!config.open(QIODevice::WriteOnly) || config.write(busConfiguration(folder.path())) < 0) {
        problem = config.errorString();
        return false;
    }
    config.close();
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                              QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    QElapsedTimer timer;
    timer.start();
    while (!bus.canReadLine() && timer.elapsed() < startTimeoutMs && bus.state() != QProcess::NotRunning)
        bus.waitForReadyRead(100);
    address = QString::fromUtf8(bus.readLine()).trimmed();
    if (address.isEmpty())
        problem = QStringLiteral("dbus-daemon gave no address: ") + QString::fromLocal8Bit(bus.readAllStandardError());
    return !address.isEmpty();
}

bool LogindMock::waitForLogind()
{
    QDBusConnection connection = QDBusConnection::connectToBus(address, connectionName);
    QElapsedTimer timer;
    timer.start();
    while (connection.isConnected() && timer.elapsed() < startTimeoutMs && mock.state() != QProcess::NotRunning) {
        if (connection.interface()->isServiceRegistered(logind))
            return true;
        QThread::msleep(100);
    }
    problem = QStringLiteral("the logind mock did not start: %1 %2")
                  .arg(connection.lastError().message(), QString::fromLocal8Bit(mock.readAll()));
    return false;
}

QProcessEnvironment LogindMock::environment() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
    return env;
}

bool LogindMock::refuseInhibit()
{
    QDBusMessage addMethod = QDBusMessage::createMethodCall(
        logind, managerPath, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddMethod"));
    addMethod << manager << QStringLiteral("Inhibit") << QStringLiteral("ssss") << QStringLiteral("h")
              << QStringLiteral("raise dbus.exceptions.DBusException('Inhibit refused by the test', "
                                "name='org.freedesktop.DBus.Error.AccessDenied')");
    const QDBusMessage reply = QDBusConnection(connectionName).call(addMethod);
    problem = reply.errorMessage();
    return reply.type() == QDBusMessage::ReplyMessage;
}

QList<QStringList> LogindMock::inhibitors()
{
    const QDBusMessage reply =
        QDBusConnection(connectionName)
            .call(QDBusMessage::createMethodCall(logind, managerPath, manager, QStringLiteral("ListInhibitors")));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {{QStringLiteral("ListInhibitors failed"), reply.errorMessage()}};
    // a(ssssuu): what, who, why, mode, user and process.
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    QList<QStringList> locks;
    list.beginArray();
    while (!list.atEnd()) {
        QString what, who, why, mode;
        uint user = 0;
        uint process = 0;
        list.beginStructure();
        list >> what >> who >> why >> mode >> user >> process;
        list.endStructure();
        locks << QStringList{what, who, why, mode};
    }
    list.endArray();
    return locks;
}
