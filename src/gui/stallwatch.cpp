#include "gui/stallwatch.h"

#include <QTimer>

StallWatch::StallWatch(int noteAfterMs, QObject *parent)
    : QObject(parent)
    , noteAfterMs(noteAfterMs)
    , tick(new QTimer(this))
{
    tick->setInterval(qMin(noteAfterMs, 1000));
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
