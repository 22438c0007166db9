#include "app/workfilesetup.h"

#include "app/appstate.h"
#include "app/startupclock.h"
#include "base/workfiles.h"
#include "dfu/dfucommand.h"
#include "dfu/dfuoperations.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The remedies are shown to the user, not logged.
QString remedy(const char *text)
{
    return QCoreApplication::translate("StartupFailure", text);
}

StartupFailure workFolderFailure()
{
    return {StartupFailure::CreateWorkFolder, workDirectoryParentPath(), workDirectoryErrorString(),
            remedy(QT_TRANSLATE_NOOP("StartupFailure",
                                     "Make sure the temporary folder exists and can be written to, then start the "
                                     "tool again."))};
}

// The variable that names the temporary folder, for the remedies.
QString temporaryFolderVariable()
{
#ifdef Q_OS_WIN
    return QStringLiteral("TMP");
#else
    return QStringLiteral("TMPDIR");
#endif
}

StartupFailure extractionFailure(const QString &reason)
{
    return {StartupFailure::ExtractWorkFiles, workDirectoryPath(), reason,
            remedy(QT_TRANSLATE_NOOP("StartupFailure", "Make room in the temporary folder, or set %1 to a folder "
                                                       "with room, then start the tool again."))
                .arg(temporaryFolderVariable())};
}

QString dfuUtilRemedy(const QString &reason)
{
    if (simulator::use)
        return remedy(QT_TRANSLATE_NOOP("StartupFailure", "Make sure the simulator script is there and can be run "
                                                          "(on Windows through a bash on PATH), then start the "
                                                          "tool again."));
    if (reason.contains(QStringLiteral("error while loading shared libraries")))
        return remedy(QT_TRANSLATE_NOOP("StartupFailure", "dfu-util needs a library that is not installed: "
                                                          "install it (on Debian and Ubuntu the package "
                                                          "libusb-1.0-0), then start the tool again."));
#ifdef Q_OS_WIN
    const QString mount;
#else
    const QString mount = remedy(QT_TRANSLATE_NOOP("StartupFailure", " (it may be mounted noexec)"));
#endif
    return remedy(QT_TRANSLATE_NOOP("StartupFailure", "Programs may not be run from this folder%1. Set %2 to a "
                                                      "folder where they may, then start the tool again."))
        .arg(mount, temporaryFolderVariable());
}

// The simulator's script runs from its own folder, the carried dfu-util from the work directory.
StartupFailure dfuUtilFailure(const QString &reason)
{
    const QString folder =
        dfuToolDirectory.isEmpty() ? QFileInfo(dfuCommandLine(Version).program).absolutePath() : dfuToolDirectory;
    return {StartupFailure::StartDfuUtil, folder, reason, dfuUtilRemedy(reason)};
}

} // namespace

WorkFilePreparation::WorkFilePreparation(const DfuRunOptions &options)
{
    QString extraction;
    if (!extractWorkFiles({FirmwareDfu, FirmwareBin, DfuUtilExe}, true, &extraction)) {
        unpackFailure = workDirectoryIsValid() ? extractionFailure(extraction) : workFolderFailure();
        return;
    }
    makeExecutable(dfuUtilPath());
    markStartupStep("unpack");
    test = std::make_unique<DfuUtilExecutionTest>(options);
}

WorkFilePreparation::~WorkFilePreparation() = default;

StartupFailure WorkFilePreparation::finish()
{
    if (!test)
        return unpackFailure;
    QString notStarted;
    test->verdict(&notStarted);
    markStartupStep("dfu-util-test");
    if (!notStarted.isEmpty())
        return dfuUtilFailure(notStarted);
    return {};
}
