#include "app/instancelock.h"

#include <QCoreApplication>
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
    if (lock->error() == QLockFile::LockFailedError && heldUnderOwnProcessId()) {
        lock->removeStaleLockFile();
        if (lock->tryLock(0))
            return true;
    }
    if (lock->error() == QLockFile::LockFailedError)
        return false;
    qWarning() << "Could not create the instance lock" << path() << "- running without it";
    return true;
}

// A lock that names this very process was left by an ended one whose id this process got
// again (the lock's folder is this machine's own). Qt takes it for a live holder, as the
// process with that id runs and has the same name. Wine hands out the same ids to the
// processes it starts one after another, so there every start after a killed instance
// would be refused.
bool InstanceLock::heldUnderOwnProcessId() const
{
    qint64 pid = 0;
    QString hostname;
    QString appname;
    return lock->getLockInfo(&pid, &hostname, &appname) && pid == QCoreApplication::applicationPid();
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
