#include "app/sessionend.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDebug>

#include <cstdlib>

#include <windows.h>

namespace {

class SessionEndShutdown : public QAbstractNativeEventFilter
{
public:
    explicit SessionEndShutdown(void (*shutDown)())
        : shutDown(shutDown)
    {}

    bool nativeEventFilter(const QByteArray &, void *message, long *) override
    {
        const MSG *msg = static_cast<const MSG *>(message);
        // Without wParam the session goes on: someone refused to end it.
        if (msg->message != WM_ENDSESSION || !msg->wParam)
            return false;
        qInfo() << "The session ends: shutting down";
        shutDown();
        std::exit(0);
    }

private:
    void (*shutDown)();
};

} // namespace

void shutDownWithSession(QCoreApplication &app, void (*shutDown)())
{
    static SessionEndShutdown filter(shutDown);
    app.installNativeEventFilter(&filter);
}
