#include "fuzzsupport.h"

#include "dfu/dfulist.h"

#include <QSet>

#include <algorithm>

namespace {

const QString bootloaderLine = QStringLiteral("Found DFU: [0483:df11] ver=2200");

bool isHex(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
               || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

int bootloaderLineCount(const QString &output)
{
    const QStringList lines = output.split(QLatin1Char('\n'));
    return int(std::count_if(lines.cbegin(), lines.cend(),
                             [](const QString &line) { return line.startsWith(bootloaderLine); }));
}

void checkSerials(const QString &output, const QStringList &serials)
{
    for (int i = 0; i < serials.size(); ++i) {
        fuzz::require(isHex(serials.at(i)), "a serial is hexadecimal");
        fuzz::require(output.contains(QStringLiteral("serial=\"%1\"").arg(serials.at(i))),
                      "a serial appears in the listing");
        fuzz::require(i == 0 || serials.at(i) != serials.at(i - 1), "a serial is not its predecessor repeated");
    }
}

// A bootloader dfu-util could not open is named by one of its error lines and counts as a
// device beside the listed ones.
void checkInaccessible(const QString &errorOutput, const DfuDeviceList &parse)
{
    for (const QString &line : parse.inaccessible) {
        fuzz::require(errorOutput.contains(line), "an unopenable device's line appears in standard error");
        fuzz::require(line.contains(QStringLiteral("Cannot open DFU device 0483:df11")),
                      "an unopenable device's line names the bootloader");
    }
    const int distinctSerials = QSet<QString>(parse.serials.cbegin(), parse.serials.cend()).size();
    fuzz::require(parse.deviceCount == distinctSerials + parse.inaccessible.size(),
                  "the device count is the distinct serials and the unopenable devices");
    if (parse.inaccessible.isEmpty())
        return;
    fuzz::require(parse.result == (parse.deviceCount > 1 ? multiple_dfu_devices : inaccessible_dfu_device),
                  "an unopenable device alone is inaccessible, beside another one several");
}

// A bootloader line without a usable serial is one of the listing's bootloader lines, and
// such a device is never taken as the one device.
void checkUnidentified(const QString &output, const DfuDeviceList &parse)
{
    if (parse.unidentified.isEmpty())
        return;
    fuzz::require(output.contains(parse.unidentified), "an unidentified device's line appears in the listing");
    fuzz::require(parse.unidentified.startsWith(bootloaderLine), "an unidentified device's line is a bootloader line");
    fuzz::require(parse.result != one_dfu_device, "an unidentified device is never the one device");
}

void checkListedResult(const QString &output, const DfuDeviceList &parse)
{
    fuzz::require(parse.serialCount == 0 || parse.serialCount == parse.serials.size(),
                  "the serial count is the serials' number, or 0 when parsing stopped");
    switch (parse.result) {
    case no_dfu_device:
        fuzz::require(parse.serialCount == 0, "no device means no serial counted");
        break;
    case one_dfu_device:
        fuzz::require(parse.serialCount == 1 && bootloaderLineCount(output) >= 4,
                      "one device means one serial on four bootloader lines");
        break;
    case invalid_dfu_device:
        fuzz::require(parse.serialCount == 1, "an incomplete device means one serial");
        break;
    case multiple_dfu_devices:
        fuzz::require(parse.serialCount >= 2, "several listed devices means several serials");
        break;
    default:
        fuzz::require(false, "without an unopenable device the result is one of the four listed outcomes");
    }
}

} // namespace

// Input: dfu-util's standard output for a listing, then optionally a NUL and its standard
// error. The runner cuts each stream at a NUL, so a NUL belongs to neither.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::inputBytes(data, size);
    const int separator = bytes.indexOf('\0');
    const QString output = fuzz::inputText(bytes);
    const QString errorOutput = separator < 0 ? QString() : fuzz::inputText(bytes.mid(separator + 1));
    const DfuDeviceList parse = parseDfuList(output, errorOutput);
    checkSerials(output, parse.serials);
    checkInaccessible(errorOutput, parse);
    checkUnidentified(output, parse);
    if (parse.inaccessible.isEmpty())
        checkListedResult(output, parse);
    return 0;
}
