#pragma once

#include "base/workfiles.h"
#include "dfu/simulator.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

// A simulated device of its own for one test: the simulator script keeps the device in
// the folder named by DFU_UTIL_SIMULATOR_STATE, so every session gets a fresh folder.
// Create it before any worker thread runs, since it changes the environment.
class SimulatorSession
{
public:
    SimulatorSession() { qputenv("DFU_UTIL_SIMULATOR_STATE", stateDir.path().toLocal8Bit()); }

    ~SimulatorSession() { qunsetenv("DFU_UTIL_SIMULATOR_STATE"); }

    SimulatorSession(const SimulatorSession &) = delete;
    SimulatorSession &operator=(const SimulatorSession &) = delete;

    // Sends every dfu-util command of this process to the script in fast mode, with a
    // short absence after a download, and makes the carried firmware the one that the
    // "current_firmware" device holds. Does its work on the first call only, which must
    // come before any session; tells whether the simulator can be used.
    static bool setUpProcess()
    {
        static const bool ready = [] {
            if (!QFileInfo(simulatorScriptPath(QStringLiteral("dfu-util_simulator.sh"))).isExecutable())
                return false;
            setupSimulator(true);
            extractWorkFiles({FirmwareDfu, FirmwareBin}, false);
            qputenv("DFU_UTIL_SIMULATOR_REBOOT_MS", "300");
            qputenv("DFU_UTIL_SIMULATOR_FIRMWARE", workFilePath(FirmwareBin).toLocal8Bit());
            return QFileInfo(workFilePath(FirmwareBin)).size() > 0;
        }();
        return ready;
    }

    // Replaces the simulated device by one of the script's prepared configurations.
    bool prepare(const QString &config) { return setupSimulationConfig(config) == 0; }

    // Whether the simulated flash starts with the bytes of the given file.
    bool flashStartsWith(const QString &path) const
    {
        QFile image(path);
        QFile flash(stateDir.path() + QStringLiteral("/current/flash.bin"));
        if (!image.open(QIODevice::ReadOnly) || !flash.open(QIODevice::ReadOnly))
            return false;
        const QByteArray expected = image.readAll();
        return !expected.isEmpty() && flash.read(expected.size()) == expected;
    }

    // Process ids of the runs that hang as DFU_UTIL_SIMULATOR_HANG asks.
    QList<qint64> hungPids() const
    {
        QFile file(stateDir.path() + QStringLiteral("/hung.pid"));
        QList<qint64> pids;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (!line.isEmpty())
                    pids << line.toLongLong();
            }
        }
        return pids;
    }

private:
    QTemporaryDir stateDir;
};
