#include "app/instancelock.h"

#include <QDebug>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

InstanceLock::InstanceLock() = default;

InstanceLock::~InstanceLock() = default;

bool InstanceLock::acquire()
{
    lock = std::make_unique<QLockFile>(path());
    // An instance may run for hours: only a holder that is gone makes the lock stale.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return true;
    if (lock->error() == QLockFile::LockFailedError)
        return false;
    qWarning() << "Could not create the instance lock" << path() << "- running without it";
    return true;
}

QString InstanceLock::path()
{
#ifdef Q_OS_WIN
    QString folder = QDir::tempPath();
#else
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
#endif
    return folder + QStringLiteral("/kelvora-upgrade-tool.lock");
}
