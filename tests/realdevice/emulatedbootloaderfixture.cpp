#include "emulatedbootloaderfixture.h"

#include "base/workfiles.h"
#include "dfu/dfucommand.h"
#include "realdevicefixtures.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace fixture;

void EmulatedBootloaderFixture::initTestCase()
{
    // As start-up does in real-device mode: the carried dfu-util, unpacked into the work
    // directory and run from there.
    dfuToolDirectory = workDirectoryPath();
    QVERIFY(extractWorkFiles({FirmwareBin, DfuUtilExe}, true));
    QVERIFY(makeExecutable(dfuUtilPath()));
    firmware = readFile(workFilePath(FirmwareBin));
    QVERIFY(!firmware.isEmpty());
    QVERIFY(QFile::exists(QDir(emulatorDirectory).filePath(QStringLiteral("libusb-1.0.so.0"))));
}

void EmulatedBootloaderFixture::init()
{
    temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(temporary->isValid());
    state = std::make_unique<EmulatorState>(workPath(QStringLiteral("device")));
    EmulatedDevice device;
    device.firmware = EmulatorState::firmwareImage(140, QStringLiteral("D2"), 224 * 1024);
    QVERIFY(!device.firmware.isEmpty());
    QVERIFY(state->prepare(device));
    QVERIFY(writeFile(workPath(QStringLiteral("firmware.bin")), firmware));
    QVERIFY(writeFile(workPath(QStringLiteral("otp-record.bin")), EmulatorState::otpImage(140).left(16)));

    // Every dfu-util this process starts, also through the device operations, loads the emulator.
    QProcessEnvironment environment;
    state->addTo(environment, emulatorDirectory);
    for (const QString &name : environment.keys())
        qputenv(name.toLatin1().constData(), environment.value(name).toLocal8Bit());
}

DfuUtilRun EmulatedBootloaderFixture::runDfuUtil(const QStringList &arguments) const
{
    QProcess process;
    process.setWorkingDirectory(temporary->path());
    process.start(dfuUtilPath(), arguments);
    DfuUtilRun run;
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

QString EmulatedBootloaderFixture::workPath(const QString &name) const
{
    return QDir(temporary->path()).filePath(name);
}
