#pragma once

#include "dfu/dfurunner.h"

#include <QString>
#include <QStringList>

enum DfuListResult {
    no_dfu_device = 0,
    one_dfu_device = 1,        // one serial on exactly four lines: a complete bootloader
    invalid_dfu_device = 2,    // one serial on another number of lines
    multiple_dfu_devices = 3,
};

struct DfuListParse
{
    DfuListResult result = no_dfu_device;
    QStringList serials;   // in the order seen; a serial equal to the last one is not repeated
    int serialCount = 0;   // stays 0 when parsing stops at a line without a serial
};

struct DfuDeviceList
{
    int status = 1;        // 0 only for one_dfu_device
    QStringList serials;
};

DfuListParse parseDfuList(const QString &output);
DfuDeviceList listDfuDevices(const DfuRunOptions &options = {});
