#pragma once

#include <QByteArray>

#include <functional>

// One step of the bar that dfu-util draws while it erases, writes or reads flash.
struct DfuProgress
{
    enum Phase { Erase, Download, Upload };

    Phase phase = Erase;
    int percent = 0;
    qint64 bytes = 0;
};

bool operator==(const DfuProgress &a, const DfuProgress &b);
bool operator!=(const DfuProgress &a, const DfuProgress &b);

const char *dfuPhaseName(DfuProgress::Phase phase);

// Reads dfu-util's standard output as it arrives and reports each new step of its bar.
// dfu-util redraws the bar in place, each drawing starting with a carriage return:
//   "\rDownload\t[=====                    ]  20%        53248 bytes"
// and ends a phase with "\nDownload done.\n". A drawing counts once it is whole (it ends
// with "bytes"), so a step shows before the next one starts. Within a phase the percentage
// never goes back; anything that is not a drawing reports nothing.
class DfuProgressReader
{
public:
    using Report = std::function<void(const DfuProgress &)>;

    explicit DfuProgressReader(Report report = {});

    void feed(const QByteArray &bytes);

private:
    void takeWholeDrawing();
    void takeDrawing();

    Report report;
    // The current line or drawing, since the last carriage return or line feed.
    QByteArray pending;
    bool pendingTaken = false;
    bool overlong = false;
    bool reported = false;
    DfuProgress last;
};
