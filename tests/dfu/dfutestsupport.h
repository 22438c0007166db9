#pragma once

#include "dfu/dfucommand.h"
#include "dfu/dfurunner.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// The shell script that stands in for dfu-util.
inline QString fixtureProgram()
{
    return QStringLiteral(DFU_FIXTURE_PROGRAM);
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void useFixture(DfuCommand command, const QStringList &arguments)
{
    dfuCommandTable[command] = {fixtureProgram(), arguments};
}

// Puts the process-wide runner settings back as they were when it was made.
class DfuSettingsGuard
{
public:
    DfuSettingsGuard()
        : table(dfuCommandTable)
        , directory(dfuToolDirectory)
    {
    }

    ~DfuSettingsGuard()
    {
        dfuCommandTable = table;
        dfuToolDirectory = directory;
    }

    DfuSettingsGuard(const DfuSettingsGuard &) = delete;
    DfuSettingsGuard &operator=(const DfuSettingsGuard &) = delete;

private:
    const QMap<int, DfuCommandLine> table;
    const QString directory;
};

// One function per test class; main() runs them all.
int runDfuRunnerTests(int argc, char *argv[]);
int runDfuListTests(int argc, char *argv[]);
int runDfuOperationsTests(int argc, char *argv[]);
int runSimulatorTests(int argc, char *argv[]);
int runSimulatorScriptTests(int argc, char *argv[]);
