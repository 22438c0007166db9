#pragma once

#include <QSignalTransition>

// A signal transition that is taken only when its guard holds. The guard runs only for
// the transition's own signal, so it may have side effects such as printing.
class GuardedTransition : public QSignalTransition
{
    Q_OBJECT

public:
    using Guard = bool (*)();

    GuardedTransition(const QObject *sender, const char *signal, Guard guard);
    ~GuardedTransition() override;

protected:
    bool eventTest(QEvent *event) override;

private:
    const Guard guard;
};
