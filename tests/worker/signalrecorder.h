#pragma once

#include "worker/sm_a.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

// Records the worker's signals in the order the worker thread emits them, named without
// their "sig_" prefix. The connections are direct, so the order is the emission order.
class SignalRecorder
{
public:
    explicit SignalRecorder(SM_A *worker)
    {
        const struct
        {
            void (SM_A::*signal)();
            const char *name;
        } signals_[] = {
            {&SM_A::sig_NoDevConn, "NoDevConn"},
            {&SM_A::sig_DevConn, "DevConn"},
            {&SM_A::sig_scanning, "scanning"},
            {&SM_A::sig_readingInfo, "readingInfo"},
            {&SM_A::sig_FwDownloading, "FwDownloading"},
            {&SM_A::sig_FwDownloadFailed, "FwDownloadFailed"},
            {&SM_A::sig_FwDownloaded, "FwDownloaded"},
            {&SM_A::sig_FwUploading, "FwUploading"},
            {&SM_A::sig_FwUploadedDiffers, "FwUploadedDiffers"},
            {&SM_A::sig_FwUploadedMatches, "FwUploadedMatches"},
            {&SM_A::sig_A0_entered, "A0_entered"},
            {&SM_A::sig_A1_entered, "A1_entered"},
            {&SM_A::sig_A2_entered, "A2_entered"},
            {&SM_A::sig_A3_entered, "A3_entered"},
            {&SM_A::sig_A4_entered, "A4_entered"},
            {&SM_A::sig_A5_entered, "A5_entered"},
            {&SM_A::sig_A6_entered, "A6_entered"},
            {&SM_A::sig_A7_entered, "A7_entered"},
        };
        for (const auto &s : signals_) {
            const QString name = QString::fromLatin1(s.name);
            QObject::connect(
                worker, s.signal, worker, [this, name] { append(name, QString()); }, Qt::DirectConnection);
        }
        QObject::connect(
            worker, &SM_A::sig_DeviceError, worker,
            [this](const QString &message) { append(QStringLiteral("DeviceError"), message); }, Qt::DirectConnection);
        QObject::connect(
            worker, &SM_A::sig_DeviceUnusable, worker,
            [this](DeviceProblem problem, const QString &detail) { append(deviceProblemName(problem), detail); },
            Qt::DirectConnection);
    }

    QStringList names() const
    {
        QMutexLocker locker(&mutex);
        return recorded;
    }

    // Counts in the copy from names(), which takes the lock itself; locking here as well would
    // deadlock, as the mutex is not recursive.
    int count(const QString &name) const { return names().count(name); }

    QStringList deviceErrors() const { return arguments(QStringLiteral("DeviceError")); }

    // What the signals of that name carried, as text, in emission order.
    QStringList arguments(const QString &name) const
    {
        QMutexLocker locker(&mutex);
        // A name that was never recorded, or that carried nothing, gives an empty list without
        // adding an entry.
        return carried.value(name);
    }

private:
    void append(const QString &name, const QString &argument)
    {
        QMutexLocker locker(&mutex);
        recorded << name;
        // Tests for null, not empty: an error with an empty but non-null message still adds an
        // entry.
        if (!argument.isNull())
            carried[name] << argument;
    }

    // Mutable because the const readers have to lock it too.
    mutable QMutex mutex;
    QStringList recorded;
    QHash<QString, QStringList> carried;
};
