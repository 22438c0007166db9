#include "dfu/dfuprogress.h"

#include <QLatin1String>
#include <QRegularExpression>

namespace {

// A drawing is about 60 bytes; a longer line is something else and is not kept.
constexpr int longestDrawing = 128;

struct PhaseLabel
{
    DfuProgress::Phase phase;
    const char *label;
};

const PhaseLabel phaseLabels[] = {
    {DfuProgress::Erase, "Erase"},
    {DfuProgress::Download, "Download"},
    {DfuProgress::Upload, "Upload"},
};

const QRegularExpression &drawingPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(Erase|Download|Upload) *\\t\\[[= ]{25}\\] *(0|[1-9][0-9]{0,2})% +(0|[1-9][0-9]{0,14}) bytes$"));
    return pattern;
}

} // namespace

bool operator==(const DfuProgress &a, const DfuProgress &b)
{
    return a.phase == b.phase && a.percent == b.percent && a.bytes == b.bytes;
}

bool operator!=(const DfuProgress &a, const DfuProgress &b)
{
    return !(a == b);
}

const char *dfuPhaseName(DfuProgress::Phase phase)
{
    for (const PhaseLabel &entry : phaseLabels) {
        if (entry.phase == phase)
            return entry.label;
    }
    return "";
}

DfuProgressReader::DfuProgressReader(Report report)
    : report(std::move(report))
{}

void DfuProgressReader::feed(const QByteArray &bytes)
{
    if (!report)
        return;
    for (const char c : bytes) {
        if (c == '\r' || c == '\n') {
            takeWholeDrawing();
            pending.clear();
            pendingTaken = false;
            overlong = false;
            continue;
        }
        if (overlong)
            continue;
        if (pending.size() == longestDrawing) {
            pending.clear();
            overlong = true;
            continue;
        }
        pending += c;
    }
    takeWholeDrawing();
}

void DfuProgressReader::takeWholeDrawing()
{
    if (!pendingTaken && !overlong && pending.endsWith("bytes"))
        takeDrawing();
}

void DfuProgressReader::takeDrawing()
{
    pendingTaken = true;
    const QRegularExpressionMatch match = drawingPattern().match(QLatin1String(pending));
    if (!match.hasMatch())
        return;
    DfuProgress step;
    for (const PhaseLabel &entry : phaseLabels) {
        if (match.capturedRef(1) == QLatin1String(entry.label))
            step.phase = entry.phase;
    }
    step.percent = match.capturedRef(2).toInt();
    step.bytes = match.capturedRef(3).toLongLong();
    if (step.percent > 100)
        return;
    if (reported && step.phase == last.phase && step.percent < last.percent)
        return;
    if (reported && step == last)
        return;
    reported = true;
    last = step;
    report(step);
}
