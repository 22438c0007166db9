#include "app/workfilesetup.h"

#include "app/workfiles.h"
#include "dfu/dfucommand.h"
#include "dfu/dfuoperations.h"

#include <QFileInfo>

namespace {

StartupFailure workFolderFailure()
{
    return {StartupFailure::CreateWorkFolder, workDirectoryParentPath(), workDirectoryErrorString(),
            QStringLiteral("Make sure the temporary folder exists and can be written to, then start the tool again.")};
}

StartupFailure extractionFailure(const QString &reason)
{
    return {StartupFailure::ExtractWorkFiles, workDirectoryPath(), reason,
            QStringLiteral("Make room in the temporary folder, or set TMPDIR to a folder with room, "
                           "then start the tool again.")};
}

// The simulator's script runs from its own folder, the carried dfu-util from the work directory.
StartupFailure dfuUtilFailure(const QString &reason)
{
    const QString folder = dfuToolDirectory.isEmpty()
                               ? QFileInfo(dfuCommandLine(Version).program).absolutePath()
                               : dfuToolDirectory;
    const bool missingLibrary = reason.contains(QStringLiteral("error while loading shared libraries"));
    const QString remedy =
        missingLibrary ? QStringLiteral("dfu-util needs a library that is not installed: install it (on Debian "
                                        "and Ubuntu the package libusb-1.0-0), then start the tool again.")
                       : QStringLiteral("Programs may not be run from this folder (it may be mounted noexec). "
                                        "Set TMPDIR to a folder where they may, then start the tool again.");
    return {StartupFailure::StartDfuUtil, folder, reason, remedy};
}

} // namespace

const char *startupStepText(StartupFailure::Step step)
{
    switch (step) {
    case StartupFailure::CreateWorkFolder:
        return "create its work folder";
    case StartupFailure::ExtractWorkFiles:
        return "unpack its work files";
    case StartupFailure::StartDfuUtil:
        return "start dfu-util";
    case StartupFailure::None:
        break;
    }
    return "";
}

StartupFailure prepareWorkFiles(const DfuRunOptions &options)
{
    QString extraction;
    if (!extractWorkFiles({FirmwareDfu, FirmwareBin, DfuUtilExe}, true, &extraction))
        return workDirectoryIsValid() ? extractionFailure(extraction) : workFolderFailure();
    makeExecutable(dfuUtilPath());
    QString notStarted;
    testDfuUtilExecution(options, &notStarted);
    if (!notStarted.isEmpty())
        return dfuUtilFailure(notStarted);
    return {};
}
