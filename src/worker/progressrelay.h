#pragma once

#include "dfu/dfuprogress.h"

#include <QElapsedTimer>

#include <functional>

// Takes the bar of one dfu-util run on the worker thread: logs each phase's start and end,
// and passes a changed percentage on at most every `minIntervalMs`, so that a fast bar does
// not flood the GUI thread. The first step of a phase and its 100 % always pass.
class ProgressRelay
{
public:
    using Pass = std::function<void(DfuProgress::Phase phase, int percent)>;

    explicit ProgressRelay(Pass pass, int minIntervalMs = 100);

    void take(const DfuProgress &step);
    // The run is over: a phase that did not reach 100 % ends here.
    void finish();

private:
    void endPhase();

    Pass pass;
    const int minIntervalMs;
    QElapsedTimer sincePassed;
    QElapsedTimer phaseClock;
    DfuProgress last;
    bool phaseOpen = false;
    int passedPercent = -1;
};
