#include "dfu/dfuoperations.h"
#include "dfu/simulator.h"

#include "dfutestsupport.h"
#include "messagecapture.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

class TestDfuSimulator : public QObject
{
    Q_OBJECT

private slots:
    void init() { guard.emplace(); }
    void cleanup() { guard.reset(); }

    void rewrittenCommandLines_data();
    void rewrittenCommandLines();
    void missingEntryIsCreated();
    void runsStartTheScriptByItsAbsolutePath();
    void failedConfigurationIsReported();

private:
    std::optional<DfuSettingsGuard> guard;
};

void TestDfuSimulator::rewrittenCommandLines_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("arguments"); // without --fast-progress

    QTest::addRow("version") << int(Version) << QStringList{"--dfu-util-command", "version", "-V"};
    QTest::addRow("list") << int(List) << QStringList{"--dfu-util-command", "list", "-d", "0483", "-l"};
    QTest::addRow("OTP area") << int(UploadOtp)
                              << QStringList{"--dfu-util-command", "upload_OTP", "-d", "0483", "-a", "2", "-s",
                                             "0x1FFF7800:512",     "-U"};
    QTest::addRow("firmware info") << int(UploadFwInfo)
                                   << QStringList{"--dfu-util-command", "upload_FW", "-d", "0483", "-a", "0", "-s",
                                                  "0x08000000:2048",    "-U"};
    QTest::addRow("firmware read-back") << int(UploadFw)
                                        << QStringList{"--dfu-util-command", "upload_FW", "-d", "0483", "-a", "0"};
    QTest::addRow("download") << int(DownloadFw)
                              << QStringList{"--dfu-util-command", "download_FW", "-d", "0483", "-a", "0", "-s",
                                             "0x08000000:leave",   "-D"};
    QTest::addRow("prepared configuration")
        << int(SetupPreparedConfig) << QStringList{"--dfu-util-command", "setup_prepared_config"};
}

void TestDfuSimulator::rewrittenCommandLines()
{
    QFETCH(int, command);
    QFETCH(QStringList, arguments);

    const QString script = simulatorScriptPath(QStringLiteral("dfu-util_simulator.sh"));
    QVERIFY(QFileInfo(script).isAbsolute());
    {
        const DfuSettingsGuard restoreTheRealTable;
        setupSimulator(false);
        QCOMPARE(dfuCommandTable.size(), 7);
        QCOMPARE(dfuCommandTable.value(command).program, script);
        QCOMPARE(dfuCommandTable.value(command).arguments, arguments);
    }
    setupSimulator(true);
    arguments.insert(2, QStringLiteral("--fast-progress"));
    QCOMPARE(dfuCommandTable.value(command).program, script);
    QCOMPARE(dfuCommandTable.value(command).arguments, arguments);
}

void TestDfuSimulator::missingEntryIsCreated()
{
    dfuCommandTable.remove(DownloadFw);
    setupSimulatorCommand(DownloadFw, QStringLiteral("download_FW"), true);
    QCOMPARE(dfuCommandTable.value(DownloadFw).program, simulatorScriptPath(QStringLiteral("dfu-util_simulator.sh")));
    QCOMPARE(dfuCommandTable.value(DownloadFw).arguments,
             (QStringList{"--dfu-util-command", "download_FW", "--fast-progress"}));
}

// The script's "version" must satisfy the start-up check like the real dfu-util.
void TestDfuSimulator::runsStartTheScriptByItsAbsolutePath()
{
    setupSimulator(true);
    MessageCapture capture;
    QVERIFY(testDfuUtilExecution());
    QCOMPARE(capture.texts(),
             (QStringList{QStringLiteral("Start  \"%1/dfu-util_simulator.sh\" (\"--dfu-util-command\", \"version\", "
                                         "\"--fast-progress\", \"-V\")")
                              .arg(QStringLiteral(UPGRADE_SIMULATOR_DIR)),
                          QStringLiteral("Result of execution test: status was ok and output: \"as expected\"")}));
}

void TestDfuSimulator::failedConfigurationIsReported()
{
    QTemporaryDir state;
    QVERIFY(state.isValid());
    qputenv("DFU_UTIL_SIMULATOR_STATE", state.path().toLocal8Bit());
    setupSimulator(true);

    MessageCapture capture;
    const int exitCode = setupSimulationConfig(QStringLiteral("no_such_device"));
    qunsetenv("DFU_UTIL_SIMULATOR_STATE");
    QVERIFY(exitCode != 0);
    QCOMPARE(capture.texts().last(),
             QStringLiteral("Failed to setup simulation config  \"no_such_device\" with code %1").arg(exitCode));
}

QTEST_GUILESS_MAIN(TestDfuSimulator)

#include "test_dfu_simulator.moc"
