#include "dfu/dfucommand.h"

#include <initializer_list>

namespace {

DfuCommandLine dfuUtil(std::initializer_list<const char *> arguments)
{
    DfuCommandLine line;
    for (const char *argument : arguments)
        line.arguments << QString::fromLatin1(argument);
    return line;
}

} // namespace

// "-d 0483" matches the bootloader whatever its product id: dfu-util applies a vendor-only
// filter to run-time devices, and a DFU-mode device is listed in any case.
QMap<int, DfuCommandLine> dfuCommandTable = {
    {Version, dfuUtil({"-V"})},
    {List, dfuUtil({"-d", "0483", "-l"})},
    {UploadOtp, dfuUtil({"-d", "0483", "-a", "2", "-s", "0x1FFF7800:512", "-U"})},
    {UploadFwInfo, dfuUtil({"-d", "0483", "-a", "0", "-s", "0x08000000:2048", "-U"})},
    {UploadFw, dfuUtil({"-d", "0483", "-a", "0"})},
    {DownloadFw, dfuUtil({"-d", "0483", "-a", "0", "-s", "0x08000000:leave", "-D"})},
    {SetupPreparedConfig, dfuUtil({})},
};

QString dfuToolDirectory;

DfuCommandLine dfuCommandLine(DfuCommand command)
{
    return dfuCommandTable.value(command);
}
