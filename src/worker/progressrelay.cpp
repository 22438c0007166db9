#include "worker/progressrelay.h"

#include <QDebug>

ProgressRelay::ProgressRelay(Pass pass, int minIntervalMs)
    : pass(std::move(pass))
    , minIntervalMs(minIntervalMs)
{}

void ProgressRelay::take(const DfuProgress &step)
{
    const bool newPhase = !phaseOpen || step.phase != last.phase;
    if (newPhase) {
        if (phaseOpen)
            endPhase();
        qInfo() << dfuPhaseName(step.phase) << "started";
        phaseClock.start();
        phaseOpen = true;
        passedPercent = -1;
    }
    last = step;
    const bool due = newPhase || step.percent == 100 || sincePassed.elapsed() >= minIntervalMs;
    if (step.percent != passedPercent && due) {
        passedPercent = step.percent;
        sincePassed.start();
        pass(step.phase, step.percent);
    }
    if (step.percent == 100)
        endPhase();
}

void ProgressRelay::finish()
{
    if (phaseOpen)
        endPhase();
}

void ProgressRelay::endPhase()
{
    qInfo() << dfuPhaseName(last.phase) << "ended after" << phaseClock.elapsed() << "ms with" << last.bytes
            << "bytes at" << last.percent << "%";
    phaseOpen = false;
}
