#pragma once

#include "device/fwinfo.h"
#include "dfu/dfurunner.h"

#include <QString>

// Reads the first 2048 bytes of flash and decodes their firmware info block; not valid
// when the read fails.
FW_Info readFirmwareInfoFromDevice(const DfuRunOptions &options = {});

// Reads as many bytes of flash from 0x08000000 into the target file; the dfu-util exit code.
int uploadFirmware(const QString &target, int length, const DfuRunOptions &options = {});

// Writes the raw image to flash at 0x08000000 and lets the device leave DFU mode.
int downloadFirmware(const QString &image, const DfuRunOptions &options = {});

// True only when the device's flash was read back and equals the reference file.
bool verifyFirmware(const QString &reference, const QString &upload, const DfuRunOptions &options = {});

// What the carried dfu-util prints for -V.
QString expectedDfuUtilVersionText();

// Runs the configured dfu-util once and logs whether it printed the expected version.
// When dfu-util could not be started at all, `startFailure` says why: the system's reason,
// or the dynamic loader's message about a library it lacks. It is left empty when
// dfu-util ran, whatever it printed.
bool testDfuUtilExecution(const DfuRunOptions &options = {}, QString *startFailure = nullptr);

// The same test in two halves: dfu-util starts when the test is made, and the verdict waits
// for it, so that other work can go on while it runs.
class DfuUtilExecutionTest
{
public:
    explicit DfuUtilExecutionTest(const DfuRunOptions &options = {});
    // Called once.
    bool verdict(QString *startFailure = nullptr);

private:
    DfuRun run;
};
