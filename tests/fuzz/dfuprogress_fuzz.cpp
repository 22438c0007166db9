#include "fuzzsupport.h"

#include "dfu/dfuprogress.h"

#include <QList>

// Input: a byte that sets the size of the pieces (1 to 256) the output is fed in, then
// dfu-util's standard output. Whatever the cut, each report is a drawing the output holds,
// and no phase goes back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::inputBytes(data, size);
    if (bytes.isEmpty())
        return 0;
    const int piece = 1 + quint8(bytes.at(0));
    const QByteArray output = bytes.mid(1);

    QList<DfuProgress> steps;
    DfuProgressReader reader([&steps](const DfuProgress &step) { steps << step; });
    for (int at = 0; at < output.size(); at += piece)
        reader.feed(output.mid(at, piece));

    for (int i = 0; i < steps.size(); ++i) {
        const DfuProgress &step = steps.at(i);
        fuzz::require(step.percent >= 0 && step.percent <= 100, "a percentage lies in 0 to 100");
        fuzz::require(step.bytes >= 0, "a byte count is not negative");
        const QByteArray tail = QByteArray::number(step.percent) + "% ";
        const QByteArray count = " " + QByteArray::number(step.bytes) + " bytes";
        fuzz::require(output.contains(dfuPhaseName(step.phase)) && output.contains(tail) && output.contains(count),
                      "a report is drawn in the output");
        if (i == 0)
            continue;
        const DfuProgress &before = steps.at(i - 1);
        fuzz::require(step != before, "a report differs from the one before");
        fuzz::require(step.phase != before.phase || step.percent >= before.percent,
                      "a percentage does not go back within its phase");
    }
    return 0;
}
