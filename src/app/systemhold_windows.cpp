#include "app/systemhold.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDebug>
#include <QWidget>

#include <windows.h>

namespace {

// Windows asks every window before the session ends (WM_QUERYENDSESSION); one "no" keeps it
// going, and Windows shows the window's block reason to the user. A session that ends all
// the same (a forced shutdown) is only noted: the process is ended once it has answered.
class SessionEndRefusal : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &, void *message, long *result) override
    {
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message == WM_QUERYENDSESSION) {
            *result = 0;
            return true;
        }
        if (msg->message == WM_ENDSESSION && msg->wParam)
            qWarning() << "The session ends although the firmware is being written";
        return false;
    }
};

class WindowsSessionHold : public SystemHold
{
public:
    WindowsSessionHold(HWND window, const QString &why, EXECUTION_STATE previous)
        : window(window)
        , previous(previous)
    {
        if (window)
            ShutdownBlockReasonCreate(window, reinterpret_cast<LPCWSTR>(why.utf16()));
        QCoreApplication::instance()->installNativeEventFilter(&refusal);
    }

    ~WindowsSessionHold() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(&refusal);
        if (window)
            ShutdownBlockReasonDestroy(window);
        // A state that was not continuous needs no restoring: ES_CONTINUOUS alone clears ours.
        SetThreadExecutionState((previous & ES_CONTINUOUS) ? previous : ES_CONTINUOUS);
    }

private:
    HWND window;
    EXECUTION_STATE previous;
    SessionEndRefusal refusal;
};

} // namespace

std::unique_ptr<SystemHold> takeSystemHold(const QString &, const QString &why, QWidget *window, QString *failure)
{
    // Keeps the system from sleeping until this thread clears it; the GUI thread makes and
    // ends every hold.
    const EXECUTION_STATE previous = SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
    if (previous == 0) {
        *failure = QStringLiteral("SetThreadExecutionState failed with error %1").arg(GetLastError());
        return nullptr;
    }
    const HWND handle = window ? reinterpret_cast<HWND>(window->winId()) : nullptr;
    return std::make_unique<WindowsSessionHold>(handle, why, previous);
}
