/*
 * Runs the simulator's set-up script to prepare a device's state, handing script and caller the
 * same two variables so both look at the same device.
 */
#include "simulatordevice.h"

#include <QDebug>
#include <QProcess>

QProcessEnvironment prepareSimulatorDevice(const QString &stateRoot, const QString &config, const QString &folder)
{
    QProcessEnvironment env;
    // Config old_firmware with folder two-starts gives stateRoot/two-starts, so tests sharing a
    // config can keep separate state.
    env.insert(QStringLiteral("DFU_UTIL_SIMULATOR_STATE"),
               stateRoot + "/" + (folder.isEmpty() ? config : folder));
    // The up-to-date device holds exactly the carried image.
    env.insert(QStringLiteral("DFU_UTIL_SIMULATOR_FIRMWARE"), QStringLiteral(UPGRADE_GENERATED_DIR "/firmware.bin"));
    QProcess setup;
    QProcessEnvironment setupEnv = QProcessEnvironment::systemEnvironment();
    // The script also needs the inherited variables, such as PATH; the returned set holds just the
    // two.
    setupEnv.insert(env);
    setup.setProcessEnvironment(setupEnv);
    setup.start(QStringLiteral(UPGRADE_SIMULATOR_DIR "/dfu-util_simulator.sh"),
                {QStringLiteral("--dfu-util-command"), QStringLiteral("setup_prepared_config"), config});
    setup.waitForFinished();
    // A failed set-up only warns, and the caller still gets the environment.
    if (setup.exitStatus() != QProcess::NormalExit || setup.exitCode() != 0)
        qWarning() << "simulator set-up failed:" << setup.readAllStandardError();
    return env;
}
