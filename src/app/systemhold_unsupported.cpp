#include "app/systemhold.h"

std::unique_ptr<SystemHold> takeSystemHold(const QString &, const QString &, QWidget *, QString *failure)
{
    *failure = QStringLiteral("not supported on this platform");
    return nullptr;
}
