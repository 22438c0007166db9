#pragma once

#include <QString>

#include <memory>

class QWidget;
class SystemHold;

// Keeps the machine awake and up while the firmware is written and verified: a laptop
// that suspends, or a session that ends, cuts the write and leaves the product without
// working firmware. The hold lasts as long as the guard. When the system refuses it, one
// line says why and nothing else changes: the hold protects the write, it is never a
// reason not to write.
class WriteGuard
{
public:
    WriteGuard(const QString &programName, QWidget *window);
    ~WriteGuard();

    WriteGuard(const WriteGuard &) = delete;
    WriteGuard &operator=(const WriteGuard &) = delete;

private:
    std::unique_ptr<SystemHold> hold;
};
