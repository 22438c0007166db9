#pragma once

#include "flow/guards.h"

#include <QSignalTransition>

// A signal transition that is taken only when its guard holds. The guard runs only for
// the transition's own signal, so it may have side effects such as printing.
class GuardedTransition : public QSignalTransition
{
    Q_OBJECT

public:
    using Guard = GuardDecision (*)();

    GuardedTransition(const QObject *sender, const char *signal, Guard guard);
    ~GuardedTransition() override;

    // What the guard decided the last time the transition's signal was tested.
    const GuardDecision &lastDecision() const;

protected:
    bool eventTest(QEvent *event) override;

private:
    const Guard guard;
    GuardDecision decision;
};
