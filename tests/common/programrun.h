#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>

// Starts a build of the program headless, with its own temporary and runtime folders
// and its own simulated device, and collects what it writes.
class ProgramRun
{
public:
    // A variable of `extraEnvironment` wins over the run's own; those named in `unset` are
    // left out. Two runs share a runtime folder only when one is given the other's.
    ProgramRun(const QString &program, const QString &tempDir, const QStringList &arguments,
               const QProcessEnvironment &extraEnvironment = QProcessEnvironment(), const QStringList &unset = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), tempDir);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
        // The simulator would keep its device beside the work directories otherwise.
        env.insert(QStringLiteral("DFU_UTIL_SIMULATOR_STATE"), simulatorState());
        // The tests read the English texts, whatever the language of the machine.
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        env.insert(extraEnvironment);
        for (const QString &name : unset)
            env.remove(name);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
    }

    ~ProgramRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    bool waitForOutput(const QString &text, int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!output.contains(text)) {
            if (timer.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(100);
            output += QString::fromLocal8Bit(process.readAll());
        }
        return true;
    }

    // True when the program ended within the time, however it ended.
    bool waitUntilEnded(int timeoutMs = 20000)
    {
        const bool finished = process.waitForFinished(timeoutMs);
        output += QString::fromLocal8Bit(process.readAll());
        return finished;
    }

    bool terminate(int signal = SIGTERM)
    {
        ::kill(pid_t(process.processId()), signal);
        const bool finished = process.waitForFinished(20000);
        output += QString::fromLocal8Bit(process.readAll());
        return finished;
    }

    QString simulatorState() const { return runtimeDir.path() + QStringLiteral("/simulator"); }

    QTemporaryDir runtimeDir;
    QProcess process;
    QString output;
};
