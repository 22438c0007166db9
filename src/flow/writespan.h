#pragma once

#include <QObject>
#include <QTimer>

class SM_B;

// The time during which the firmware on the device is at stake: from the start of its
// download until its read-back verification has ended, whatever the outcome. A write that
// fails ends it at once; so does a device that comes back and is not verified, and one that
// has not come back within the given time after the download (a cable pulled while it
// restarted), so that nothing waits for it for ever.
class WriteSpan : public QObject
{
    Q_OBJECT

public:
    WriteSpan(SM_B *flow, int deviceReturnMs, QObject *parent = nullptr);

    bool isOpen() const;

signals:
    void begun();
    void ended();

private:
    void begin();
    void awaitDevice();
    void deviceBack();
    void end();

    const int deviceReturnMs;
    QTimer deviceReturn;
    bool open = false;
};
