#pragma once

#include "worker/sm_a.h"

// A worker that never runs: the test sets its device record and emits its signals.
class ScriptedWorker : public SM_A
{
public:
    ScriptedWorker() : SM_A(QString(), QString(), QString()) {}
    using SM_A::storeDeviceInfo;
};
