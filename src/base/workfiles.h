#pragma once

#include <QList>
#include <QString>

enum WorkFile {
    DfuUtilExe = 0,
    FirmwareDfu = 1,
    FirmwareBin = 2,
    UploadedFw = 3,
    UploadedFwInfo = 4,
    UploadedOtp = 5,
};

// The private temporary work directory of this process. It is created on first use and
// removed with everything in it after main() returns. When it could not be
// created its path and every work-file path are empty.
QString workDirectoryPath();
bool workDirectoryIsValid();
QString workDirectoryErrorString();
// The temporary folder in which the work directory is (or was to be) made.
QString workDirectoryParentPath();

QString workFileName(WorkFile file);
QString workFilePath(WorkFile file);
QString dfuUtilPath();

// Copies the embedded files into the work directory, never overwriting one. The first
// copy that fails is described in `failure`: the file and the reason.
bool extractWorkFiles(const QList<WorkFile> &files, bool requireAll, QString *failure = nullptr);
bool makeExecutable(const QString &path);
void removeFileIfExists(const QString &path);
