#pragma once

#include "dfu/dfurunner.h"

#include <QString>
#include <QStringList>

enum DfuListResult {
    no_dfu_device = 0,
    one_dfu_device = 1,          // one serial on exactly four lines: a complete bootloader
    invalid_dfu_device = 2,      // one serial on another number of lines
    multiple_dfu_devices = 3,    // two or more bootloaders, listed or not
    inaccessible_dfu_device = 4, // one bootloader that dfu-util found but could not open
};

// What a listing found.
struct DfuDeviceList
{
    int status = 1; // 0 only for one_dfu_device
    DfuListResult result = no_dfu_device;
    QStringList serials;      // in the order seen; a serial equal to the last one is not repeated
    int serialCount = 0;      // stays 0 when parsing stops at a line without a serial
    QStringList inaccessible; // dfu-util's error lines for bootloaders it could not open
    QString unidentified;     // the bootloader line without a usable serial that stopped parsing
    int deviceCount = 0;      // bootloaders seen: distinct serials and inaccessible ones
};

// Reads the list dfu-util printed on standard output and, for bootloaders it could not
// open, its standard error. A failed listing run finds nothing.
DfuDeviceList parseDfuList(const QString &output, const QString &errorOutput = QString());
DfuDeviceList listDfuDevices(const DfuRunOptions &options = {});
