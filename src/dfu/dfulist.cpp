#include "dfu/dfulist.h"

#include "dfu/dfurunner.h"

#include <QSet>
#include <QStringView>

namespace {

// dfu-util prints one line per alternate setting of each DFU interface:
// Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path="1-2", alt=0,
// name="@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg", serial="377936813435"
// "Found Runtime:" lines and other products or releases are not the bootloader.
// The worker lists twice a second, so the lines are read in place, without a pattern
// engine or a copy of each line.
const QLatin1String listLineStart("Found DFU: [0483:df11] ver=2200");
const QLatin1String serialField("serial=\"");

// dfu-util 0.11 writes, for a bootloader it is not allowed to open:
// dfu-util: Cannot open DFU device 0483:df11 found on devnum 7 (LIBUSB_ERROR_ACCESS)
// 0.9 stops after the IDs, and Windows builds leave out the program name.
const QLatin1String cannotOpen("Cannot open DFU device 0483:df11");

// The parts of a text between line feeds, empty ones included; a carriage return before
// a line feed stays with its line.
class Lines
{
public:
    explicit Lines(QStringView text)
        : text(text)
    {}

    bool next(QStringView &line)
    {
        if (position > text.size())
            return false;
        qsizetype end = text.indexOf(QLatin1Char('\n'), position);
        if (end < 0)
            end = text.size();
        line = text.mid(position, end - position);
        position = end + 1;
        return true;
    }

private:
    QStringView text;
    qsizetype position = 0;
};

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

bool isWordCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 && (isHexDigit(c) || (u >= 'g' && u <= 'z') || (u >= 'G' && u <= 'Z') || u == '_');
}

// The first serial="..." field that holds one or more hexadecimal digits and nothing else;
// a null view when the line has none.
QStringView hexadecimalSerial(QStringView line)
{
    for (qsizetype field = line.indexOf(serialField); field >= 0; field = line.indexOf(serialField, field + 1)) {
        const qsizetype start = field + serialField.size();
        qsizetype end = start;
        while (end < line.size() && isHexDigit(line.at(end)))
            ++end;
        if (end > start && end < line.size() && line.at(end) == QLatin1Char('"'))
            return line.mid(start, end - start);
    }
    return {};
}

// The ID must end there: "0483:df110" is another product.
bool namesInaccessibleBootloader(QStringView line)
{
    for (qsizetype at = line.indexOf(cannotOpen); at >= 0; at = line.indexOf(cannotOpen, at + 1)) {
        const qsizetype after = at + cannotOpen.size();
        if (after == line.size() || !isWordCharacter(line.at(after)))
            return true;
    }
    return false;
}

QStringList inaccessibleLines(const QString &errorOutput)
{
    QStringList lines;
    Lines all(errorOutput);
    for (QStringView line; all.next(line);) {
        if (namesInaccessibleBootloader(line))
            lines << line.trimmed().toString();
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
    Lines all(output);
    for (QStringView line; all.next(line);) {
        if (!line.startsWith(listLineStart))
            continue;
        const QStringView serial = hexadecimalSerial(line);
        // Some genuine bootloaders report a serial that is not hexadecimal (F4 parts:
        // serial="STM32FxSTM32"); such a device cannot be told from another one, so it is
        // never taken as the device, but it is there.
        if (serial.isNull()) {
            parse.unidentified = line.toString();
            parse.result = no_dfu_device;
            return parse;
        }
        ++matchedLines;
        if (parse.serials.isEmpty() || parse.serials.last() != serial)
            parse.serials << serial.toString();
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
