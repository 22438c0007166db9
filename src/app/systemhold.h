#pragma once

#include <QString>

#include <memory>

class QWidget;

// The operating system's own hold on sleep, the lid switch, the power keys, logout and
// shutdown, as far as the platform offers one. It lasts until the object is destroyed.
class SystemHold
{
public:
    virtual ~SystemHold() = default;
};

// Takes the platform's hold, naming the program (who) and the reason (why) to the user;
// `window` is the program's main window. Null when there is none to take or the system
// refuses it, with the reason in `failure`.
std::unique_ptr<SystemHold> takeSystemHold(const QString &who, const QString &why, QWidget *window, QString *failure);
