#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// One child started with separate output channels and nothing written to its standard
// input, waited for on the calling thread without an event loop. The destructor ends and
// reaps a child that is still running.
//
// On Linux the child is started with vfork and execve, so that the large GUI process is
// never copied for a short dfu-util run, and the pipes of a child that ended by itself go
// on to the next one; elsewhere QProcess starts it.
class ChildProcess
{
public:
    ChildProcess();
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // False when the program could not be started; errorString() then says why.
    bool start(const QString &program, const QStringList &arguments);
    QString errorString() const;

    bool isRunning() const;
    // Returns once output arrived, the child ended, or `ms` passed.
    void waitForActivity(int ms);
    // Returns once the child ended or `ms` passed, and only then takes in what is waiting on
    // both channels: for a child whose output is short and wanted only as a whole, one wake
    // instead of one for each piece it prints.
    void waitForEnd(int ms);
    // Returns true once the child has ended, waiting at most `ms`.
    bool waitForFinished(int ms);
    void terminate();
    void kill();

    // What arrived since the last call.
    QByteArray takeStandardOutput();
    QByteArray takeStandardError();

    QProcess::ExitStatus exitStatus() const;
    int exitCode() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
