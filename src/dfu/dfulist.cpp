#include "dfu/dfulist.h"

#include "dfu/dfurunner.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// dfu-util prints one line per alternate setting of each DFU interface:
// Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path="1-2", alt=0,
// name="@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg", serial="377936813435"
// "Found Runtime:" lines and other products or releases are not the bootloader.
const QRegularExpression &listLinePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^Found DFU: \\[0483:df11\\] ver=2200"));
    return pattern;
}

const QRegularExpression &serialPattern()
{
    static const QRegularExpression pattern(QStringLiteral("serial=\"([0-9a-fA-F]+)\""));
    return pattern;
}

// dfu-util 0.11 writes, for a bootloader it is not allowed to open:
// dfu-util: Cannot open DFU device 0483:df11 found on devnum 7 (LIBUSB_ERROR_ACCESS)
// 0.9 stops after the IDs, and Windows builds leave out the program name.
const QRegularExpression &inaccessiblePattern()
{
    static const QRegularExpression pattern(QStringLiteral("Cannot open DFU device 0483:df11\\b"));
    return pattern;
}

QStringList inaccessibleLines(const QString &errorOutput)
{
    QStringList lines;
    for (const QString &line : errorOutput.split(QLatin1Char('\n'))) {
        if (inaccessiblePattern().match(line).hasMatch())
            lines << line.trimmed();
    }
    return lines;
}

DfuListResult classify(int serialCount, int matchedLines)
{
    if (serialCount == 0)
        return no_dfu_device;
    if (serialCount > 1)
        return multiple_dfu_devices;
    return matchedLines == 4 ? one_dfu_device : invalid_dfu_device;
}

DfuDeviceList parseListedDevices(const QString &output)
{
    DfuDeviceList parse;
    int matchedLines = 0;
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!listLinePattern().match(line).hasMatch())
            continue;
        const QRegularExpressionMatch serial = serialPattern().match(line);
        // Some genuine bootloaders report a serial that is not hexadecimal (F4 parts:
        // serial="STM32FxSTM32"); such a device cannot be told from another one, so it is
        // never taken as the device, but it is there.
        if (!serial.hasMatch()) {
            parse.unidentified = line;
            parse.result = no_dfu_device;
            return parse;
        }
        ++matchedLines;
        if (parse.serials.isEmpty() || parse.serials.last() != serial.captured(1))
            parse.serials << serial.captured(1);
    }
    parse.serialCount = parse.serials.size();
    parse.result = classify(parse.serialCount, matchedLines);
    return parse;
}

} // namespace

// A bootloader that could not be opened is still on the bus: with another one beside it
// the user has more than one connected, alone it is there but unusable.
DfuDeviceList parseDfuList(const QString &output, const QString &errorOutput)
{
    DfuDeviceList parse = parseListedDevices(output);
    parse.inaccessible = inaccessibleLines(errorOutput);
    parse.deviceCount = QSet<QString>(parse.serials.cbegin(), parse.serials.cend()).size() + parse.inaccessible.size();
    if (!parse.inaccessible.isEmpty())
        parse.result = parse.deviceCount > 1 ? multiple_dfu_devices : inaccessible_dfu_device;
    parse.status = parse.result == one_dfu_device ? 0 : 1;
    return parse;
}

DfuDeviceList listDfuDevices(const DfuRunOptions &options)
{
    const DfuRunResult run = runDfuCommand(List, {}, options);
    if (run.exitCode != 0)
        return DfuDeviceList();
    return parseDfuList(run.output, run.errorOutput);
}
