#include "testdevices.h"

#include "emulatorstate.h"

#include <QDebug>
#include <QFile>
#include <QProcess>

QProcessEnvironment simulatorDevice(const QString &stateRoot, const QString &config, const QString &folder)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("DFU_UTIL_SIMULATOR_STATE"), stateRoot + "/" + (folder.isEmpty() ? config : folder));
    // The up-to-date device holds exactly the carried image.
    env.insert(QStringLiteral("DFU_UTIL_SIMULATOR_FIRMWARE"), QStringLiteral(UPGRADE_GENERATED_DIR "/firmware.bin"));
    QProcess setup;
    QProcessEnvironment setupEnv = QProcessEnvironment::systemEnvironment();
    setupEnv.insert(env);
    setup.setProcessEnvironment(setupEnv);
    setup.start(QStringLiteral(UPGRADE_SIMULATOR_DIR "/dfu-util_simulator.sh"),
                {QStringLiteral("--dfu-util-command"), QStringLiteral("setup_prepared_config"), config});
    setup.waitForFinished();
    if (setup.exitStatus() != QProcess::NormalExit || setup.exitCode() != 0)
        qWarning() << "simulator set-up failed:" << setup.readAllStandardError();
    return env;
}

QProcessEnvironment emulatedDevice(const EmulatorState &state)
{
    QProcessEnvironment env;
    state.addTo(env, QStringLiteral(STM32_DFU_EMULATOR_DIR));
    return env;
}

bool prepareRealisticDevice(const EmulatorState &state)
{
    EmulatedDevice device;
    device.firmware = EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024);
    return state.prepare(device) && state.setSwitch(EmulatorState::RealisticTiming);
}

QByteArray carriedFirmware()
{
    QFile file(QStringLiteral(UPGRADE_GENERATED_DIR "/firmware.bin"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
