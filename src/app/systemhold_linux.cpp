#include "app/systemhold.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

namespace {

// logind answers at once; a bus that does not must not hold up the write for long.
const int inhibitCallTimeoutMs = 3000;

// logind holds its inhibitor lock while any copy of the file descriptor it returned is open.
class LogindInhibitorLock : public SystemHold
{
public:
    explicit LogindInhibitorLock(const QDBusUnixFileDescriptor &lock)
        : lock(lock)
    {}

private:
    QDBusUnixFileDescriptor lock;
};

} // namespace

std::unique_ptr<SystemHold> takeSystemHold(const QString &who, const QString &why, QWidget *, QString *failure)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        *failure = QStringLiteral("no system bus: %1").arg(bus.lastError().message());
        return nullptr;
    }
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("shutdown:sleep:idle:handle-lid-switch:handle-power-key:handle-suspend-key:"
                              "handle-hibernate-key")
            << who << why << QStringLiteral("block");
    const QDBusMessage reply = bus.call(inhibit, QDBus::Block, inhibitCallTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        *failure = QStringLiteral("logind refused: %1 (%2)").arg(reply.errorMessage(), reply.errorName());
        return nullptr;
    }
    const QDBusUnixFileDescriptor lock = reply.arguments().value(0).value<QDBusUnixFileDescriptor>();
    if (!lock.isValid()) {
        *failure = QStringLiteral("logind returned no lock");
        return nullptr;
    }
    return std::make_unique<LogindInhibitorLock>(lock);
}
