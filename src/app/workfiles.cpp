#include "app/workfiles.h"

#include "app/ansipath.h"
#include "app/rawbytes.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

namespace {

// The folder is made only inside a temporary folder that exists: Qt answers an empty
// temporary path when the one the system names does not, and the work directory would
// then land at the filesystem root.
class WorkDirectory
{
public:
    WorkDirectory()
        : parent(QDir::tempPath())
    {
        if (parent.isEmpty()) {
            parent = qEnvironmentVariable("TMPDIR");
            error = QStringLiteral("The temporary folder does not exist");
            return;
        }
        directory = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/upgrade_XXXXXX"));
        if (directory->isValid())
            usablePath = pathForAnsiPrograms(directory->path());
        else
            error = directory->errorString();
    }

    bool isValid() const { return directory && directory->isValid(); }
    // Empty unless the folder was made: no work file may resolve outside it. Every work-file
    // path becomes a dfu-util argument.
    QString path() const { return isValid() ? usablePath : QString(); }
    QString parentPath() const { return parent; }
    QString errorString() const { return error; }

private:
    QString parent;
    QString error;
    std::unique_ptr<QTemporaryDir> directory;
    QString usablePath;
};

WorkDirectory workDirectory;

const QMap<WorkFile, QString> workFileNames = {
#ifdef Q_OS_WIN
    {DfuUtilExe, QStringLiteral("dfu-util.exe")},
#else
    {DfuUtilExe, QStringLiteral("dfu-util")},
#endif
    {FirmwareDfu, QStringLiteral("firmware.dfu")},
    {FirmwareBin, QStringLiteral("firmware.bin")},
    {UploadedFw, QStringLiteral("uploaded_FW.bin")},
    {UploadedFwInfo, QStringLiteral("uploaded_FW_info.bin")},
    {UploadedOtp, QStringLiteral("uploaded_OTP.bin")},
};

} // namespace

QString workDirectoryPath()
{
    return workDirectory.path();
}

bool workDirectoryIsValid()
{
    return workDirectory.isValid();
}

QString workDirectoryErrorString()
{
    return workDirectory.errorString();
}

QString workDirectoryParentPath()
{
    return workDirectory.parentPath();
}

QString workFileName(WorkFile file)
{
    return workFileNames.value(file);
}

QString workFilePath(WorkFile file)
{
    if (!workDirectoryIsValid())
        return QString();
    return workDirectoryPath() + QLatin1Char('/') + workFileName(file);
}

QString dfuUtilPath()
{
    return workFilePath(DfuUtilExe);
}

bool extractWorkFiles(const QList<WorkFile> &files, bool requireAll)
{
    if (!workDirectoryIsValid()) {
        qInfo() << "Failed to create temporary directory:" << workDirectoryErrorString();
        return false;
    }
    bool allCopied = true;
    for (const WorkFile file : files) {
        const QString name = workFileName(file);
        if (QFile::copy(QStringLiteral(":resources/") + name, workFilePath(file))) {
            qDebug() << "Extracted " << name;
        } else {
            qInfo() << "Failed to extract " << name;
            allCopied = false;
        }
    }
    return !requireAll || allCopied;
}

bool makeExecutable(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        qWarning() << "Failed to mark file (doesn't exist) as executable:" << path;
        return false;
    }
    qDebug() << "Changing file permissions to make it executable:" << path;
    return file.setPermissions(file.permissions() | QFileDevice::ExeUser | QFileDevice::ExeGroup
                               | QFileDevice::ExeOther);
}

void removeFileIfExists(const QString &path)
{
    if (QFileInfo(path).isFile())
        QFile::remove(path);
}

TextFileError::TextFileError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString TextFileError::message() const
{
    return QString::fromStdString(what());
}

QString readTextFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        throw TextFileError(QStringLiteral("Couldn't open file: %1").arg(path));
    return textUpToFirstNul(*bytes);
}
