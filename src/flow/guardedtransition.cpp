#include "flow/guardedtransition.h"

GuardedTransition::GuardedTransition(const QObject *sender, const char *signal, Guard guard)
    : QSignalTransition(sender, signal)
    , guard(guard)
{}

GuardedTransition::~GuardedTransition() = default;

const GuardDecision &GuardedTransition::lastDecision() const
{
    return decision;
}

bool GuardedTransition::eventTest(QEvent *event)
{
    if (!QSignalTransition::eventTest(event))
        return false;
    decision = guard();
    return decision.holds;
}
