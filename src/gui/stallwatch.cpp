#include "gui/stallwatch.h"

#include <QTimer>

StallWatch::StallWatch(int noteAfterMs, QObject *parent)
    : QObject(parent)
    , noteAfterMs(noteAfterMs)
    , tick(new QTimer(this))
{
    tick->setInterval(qMin(noteAfterMs, 1000));
    // The note names whole seconds. A coarse timer may fire up to 5 % early, so it would
    // name the same second twice now and then, or skip one.
    tick->setTimerType(Qt::PreciseTimer);
    connect(tick, &QTimer::timeout, this, &StallWatch::check);
}

void StallWatch::moved()
{
    sinceMoved.start();
    tick->start();
    if (shown) {
        shown = false;
        emit resumed();
    }
}

void StallWatch::stop()
{
    tick->stop();
    shown = false;
}

void StallWatch::check()
{
    const qint64 quietMs = sinceMoved.elapsed();
    if (quietMs < noteAfterMs)
        return;
    shown = true;
    emit stalled(int(quietMs / 1000));
}
