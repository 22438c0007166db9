#include "base/workfiles.h"

#include "base/ansipath.h"
#include "base/resourcepages.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTextCodec>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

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
            const QByteArray named = qgetenv("TMPDIR");
            parent = displayedFolderName(named);
            error = missingTemporaryFolderReason(named);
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
    // Qt cannot name a folder whose name does not decode in the system's encoding, so it
    // answers no temporary path for it although the folder is there.
    static QString missingTemporaryFolderReason(const QByteArray &named)
    {
        const bool decodes = QFile::encodeName(QFile::decodeName(named)) == named;
        if (!decodes && folderExists(named))
            return QStringLiteral("The temporary folder's name is not valid in the system's encoding (%1)")
                .arg(QString::fromLatin1(QTextCodec::codecForLocale()->name()));
        return QStringLiteral("The temporary folder does not exist");
    }

    // A name that does not decode is shown with every byte beyond ASCII as a \xNN escape.
    static QString displayedFolderName(const QByteArray &named)
    {
        if (QFile::encodeName(QFile::decodeName(named)) == named)
            return QFile::decodeName(named);
        QString shown;
        for (const char byte : named) {
            if (uchar(byte) < 0x80)
                shown += QLatin1Char(byte);
            else
                shown += QStringLiteral("\\x%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
        }
        return shown;
    }

    static bool folderExists(const QByteArray &named)
    {
#ifdef Q_OS_UNIX
        struct stat status;
        return !named.isEmpty() && ::stat(named.constData(), &status) == 0 && S_ISDIR(status.st_mode);
#else
        Q_UNUSED(named);
        return false;
#endif
    }

    QString parent;
    QString error;
    std::unique_ptr<QTemporaryDir> directory;
    QString usablePath;
};

// Made on first use, which start-up makes only after the application object exists and
// no other instance runs, so that a refused start leaves no folder behind; removed with
// its contents after main() returns.
const WorkDirectory &workDirectory()
{
    static const WorkDirectory directory;
    return directory;
}

const QMap<WorkFile, QString> workFileNames = {
#ifdef Q_OS_WIN
    {DfuUtilExe, QStringLiteral("dfu-util.exe")},
#else
    {DfuUtilExe, QStringLiteral("dfu-util")},
#endif
    {FirmwareDfu, QStringLiteral("firmware.dfu")},     {FirmwareBin, QStringLiteral("firmware.bin")},
    {UploadedFw, QStringLiteral("uploaded_FW.bin")},   {UploadedFwInfo, QStringLiteral("uploaded_FW_info.bin")},
    {UploadedOtp, QStringLiteral("uploaded_OTP.bin")},
};

// A write says only that a block could not be written; a full folder is the usual cause
// and the one the user can mend.
QString copyFailure(const QString &name, const QString &target, const QString &qtReason)
{
    const QStorageInfo storage(QFileInfo(target).absolutePath());
    const qint64 needed = QFileInfo(QStringLiteral(":resources/") + name).size();
    if (storage.isValid() && storage.bytesAvailable() < needed)
        return QStringLiteral("%1 (%2 bytes) does not fit, %3 bytes are free")
            .arg(name)
            .arg(needed)
            .arg(storage.bytesAvailable());
    return QStringLiteral("%1: %2").arg(name, qtReason);
}

// Like QFile::copy, it keeps an existing file and gives the copy the carried file's
// permissions; unlike it, the file is written in one piece and not flushed to the disk
// before it is named: the work folder lasts only as long as the program, and a file cut
// short is removed at once. Returns the reason of a failure, or a null text.
QString copyResource(const QString &resourcePath, const QString &target)
{
    const QByteArray bytes = carriedBytes(resourcePath);
    if (bytes.isNull())
        return QStringLiteral("No such carried file");
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return out.errorString();
    const bool written = out.write(bytes) == bytes.size() && out.flush();
    const QString reason = out.errorString();
    out.close();
    if (!written) {
        out.remove();
        return reason;
    }
    out.setPermissions(QFile(resourcePath).permissions());
    return QString();
}

} // namespace

QString workDirectoryPath()
{
    return workDirectory().path();
}

bool workDirectoryIsValid()
{
    return workDirectory().isValid();
}

QString workDirectoryErrorString()
{
    return workDirectory().errorString();
}

QString workDirectoryParentPath()
{
    return workDirectory().parentPath();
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

bool extractWorkFiles(const QList<WorkFile> &files, bool requireAll, QString *failure)
{
    if (!workDirectoryIsValid()) {
        qInfo() << "Failed to create temporary directory:" << workDirectoryErrorString();
        return false;
    }
    bool allCopied = true;
    for (const WorkFile file : files) {
        const QString name = workFileName(file);
        const QString resourcePath = QStringLiteral(":resources/") + name;
        const QString reason = copyResource(resourcePath, workFilePath(file));
        if (reason.isNull()) {
            releaseResourcePages({resourcePath});
            qDebug() << "Extracted " << name;
        } else {
            qInfo() << "Failed to extract " << name;
            if (allCopied && failure)
                *failure = copyFailure(name, workFilePath(file), reason);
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
