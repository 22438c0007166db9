#pragma once

#include <QElapsedTimer>
#include <QObject>

class QTimer;

// Notices a write whose bar stands still: once no step has come for `noteAfterMs` it reports
// how long, then again every second, and tells when the next step comes. It only watches;
// what happens to the write is the user's choice.
class StallWatch : public QObject
{
    Q_OBJECT

public:
    explicit StallWatch(int noteAfterMs, QObject *parent = nullptr);

    // A step came: the count starts again.
    void moved();
    void stop();

signals:
    void stalled(int seconds);
    void resumed();

private:
    void check();

    const int noteAfterMs;
    QTimer *tick;
    QElapsedTimer sinceMoved;
    bool shown = false;
};
