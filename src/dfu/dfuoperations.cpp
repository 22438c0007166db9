#include "dfu/dfuoperations.h"

#include "base/platform.h"
#include "base/workfiles.h"
#include "dfu/dfurunner.h"
#include "dfu/filecompare.h"

#include <QDebug>

FW_Info readFirmwareInfoFromDevice(const DfuRunOptions &options)
{
    const QString target = workFilePath(UploadedFwInfo);
    removeFileIfExists(target);
    if (runDfuCommand(UploadFwInfo, {target}, options).exitCode != 0)
        return FW_Info();
    return readFwInfoFile(target);
}

int uploadFirmware(const QString &target, int length, const DfuRunOptions &options)
{
    // dfu-util refuses to overwrite, and a stale file must never pass for a fresh read.
    removeFileIfExists(target);
    const QStringList range = {QStringLiteral("-s"), QStringLiteral("0x08000000:%1").arg(length), QStringLiteral("-U"),
                               target};
    return runDfuCommand(UploadFw, range, options).exitCode;
}

int downloadFirmware(const QString &image, const DfuRunOptions &options)
{
    return runDfuCommand(DownloadFw, {image}, options).exitCode;
}

// A failed read-back and flash that differs from the image call for different remedies
// (the device or the disk, against the write itself), so the log tells them apart.
bool verifyFirmware(const QString &reference, const QString &upload, const DfuRunOptions &options)
{
    const int length = fileSizeOrMinusOne(reference);
    if (length <= 0) {
        qInfo() << "Verification not run: the image" << reference << "is missing or empty";
        return false;
    }
    const int exitCode = uploadFirmware(upload, length, options);
    if (exitCode != 0) {
        qInfo() << "Verification failed: the read-back ended with" << exitCode;
        return false;
    }
    if (!filesHaveSameContent(reference, upload)) {
        qInfo() << "Verification failed: the flash read back into" << upload << "differs from the image" << reference;
        return false;
    }
    return true;
}

namespace {

// A program the loader cannot link exits with 127 after one line naming the library:
// "dfu-util: error while loading shared libraries: libusb-1.0.so.0: cannot open shared
// object file: No such file or directory".
QString whyNotStarted(const DfuRunResult &run)
{
    if (!run.startError.isEmpty())
        return run.startError;
    if (run.exitCode == 127 && run.errorOutput.contains(QStringLiteral("error while loading shared libraries")))
        return run.errorOutput.trimmed();
    return QString();
}

} // namespace

QString expectedDfuUtilVersionText()
{
    return QStringLiteral("dfu-util 0.11\n"
                          "\n"
                          "Copyright 2005-2009 Weston Schmidt, Harald Welte and OpenMoko Inc.\n"
                          "Copyright 2010-2021 Tormod Volden and Stefan Schmidt\n"
                          "This program is Free Software and has ABSOLUTELY NO WARRANTY\n"
                          "Please report bugs to http://sourceforge.net/p/dfu-util/tickets/\n"
                          "\n");
}

DfuUtilExecutionTest::DfuUtilExecutionTest(const DfuRunOptions &options)
    : run(Version, {}, options)
{}

bool DfuUtilExecutionTest::verdict(QString *startFailure)
{
    const DfuRunResult run = this->run.finish();
    if (startFailure)
        *startFailure = whyNotStarted(run);
    QString output = run.output;
    if (compiledPlatform() == Platform::Windows)
        output.remove(QLatin1Char('\r'));
    const bool asExpected = output == expectedDfuUtilVersionText();
    const bool ok = run.exitCode == 0;
    qInfo() << "Result of execution test: status was" << (ok ? "ok" : "bad")
            << "and output:" << (asExpected ? QStringLiteral("as expected") : output);
    return ok && asExpected;
}

bool testDfuUtilExecution(const DfuRunOptions &options, QString *startFailure)
{
    return DfuUtilExecutionTest(options).verdict(startFailure);
}
