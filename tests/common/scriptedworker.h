#pragma once

#include "worker/sm_a.h"

// A worker that never runs: the test sets its device record and emits its signals.
class ScriptedWorker : public SM_A
{
public:
    // It never runs, so its pauses are never taken.
    ScriptedWorker()
        : SM_A(QString(), QString(), QString(), 0, 0)
    {}
    using SM_A::storeDeviceInfo;
};
