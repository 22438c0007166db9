#include "fuzzsupport.h"

#include "dfu/dfulist.h"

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

void checkResult(const QString &output, const DfuListParse &parse)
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
        fuzz::require(parse.serialCount >= 2, "several devices means several serials");
        break;
    default:
        fuzz::require(false, "the result is one of the four outcomes");
    }
}

} // namespace

// Input: dfu-util's standard output for a listing, then optionally a NUL and its standard
// error. The runner cuts output at a NUL, so a NUL belongs to neither stream. The listing
// is parsed from standard output alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString output = fuzz::inputText(fuzz::inputBytes(data, size));
    const DfuListParse parse = parseDfuList(output);
    checkSerials(output, parse.serials);
    checkResult(output, parse);
    return 0;
}
