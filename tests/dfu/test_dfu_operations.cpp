#include "base/workfiles.h"
#include "base/platform.h"
#include "base/textfile.h"
#include "dfu/dfulist.h"
#include "dfu/dfuoperations.h"
#include "dfu/filecompare.h"
#include "dfu/simulator.h"

#include "dfufixture.h"
#include "dfulistingtexts.h"
#include "dfutestsupport.h"
#include "messagecapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

enum Operation {
    UploadFirmwareOperation,
    DownloadFirmwareOperation,
    ListOperation,
    VersionOperation,
    OtpOperation,
    FirmwareInfoOperation,
    PreparedConfigOperation
};

QByteArray stringField(const QByteArray &text)
{
    return text.leftJustified(32, '\0');
}

// The first 2048 bytes of a flash holding a firmware info block without details.
QByteArray flashStart(quint8 type, const QByteArray &revision)
{
    const QByteArray block = QByteArray::fromHex("12472301") + char(type) + QByteArray(3, '\xff')
                             + stringField("Rexa-8") + stringField(revision) + QByteArray::fromHex("13472301");
    return (QByteArray(100, '\0') + block).leftJustified(2048, '\xff');
}

QStringList startLines(const MessageCapture &capture)
{
    return capture.texts().filter(QRegularExpression(QStringLiteral("^Start ")));
}

} // namespace

class TestDfuOperations : public QObject
{
    Q_OBJECT

private slots:
    void init() { guard.emplace(); }
    void cleanup() { guard.reset(); }

    void fileSize_data();
    void fileSize();
    void sameContent_data();
    void sameContent();
    void verify_data();
    void verify();
    void commandLines_data();
    void commandLines();
    void listDevices_data();
    void listDevices();
    void firmwareInfo_data();
    void firmwareInfo();
    void executionTest_data();
    void executionTest();
    void carriedDfuUtilPassesTheExecutionTest();
    void carriedDfuUtilAcceptsTheReadingCommands_data();
    void carriedDfuUtilAcceptsTheReadingCommands();

private:
    std::optional<DfuSettingsGuard> guard;
    QTemporaryDir dir;
};

void TestDfuOperations::fileSize_data()
{
    QTest::addColumn<QByteArray>("contents"); // null: no file
    QTest::addColumn<int>("size");

    QTest::addRow("missing file") << QByteArray() << -1;
    QTest::addRow("empty file") << QByteArray("") << 0;
    QTest::addRow("five bytes with a NUL") << QByteArray("ab\0de", 5) << 5;
}

void TestDfuOperations::fileSize()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, size);

    const QString path = dir.filePath(QStringLiteral("size check.bin"));
    QFile::remove(path);
    if (!contents.isNull())
        QVERIFY(writeFile(path, contents));
    QCOMPARE(fileSizeOrMinusOne(path), size);
}

void TestDfuOperations::sameContent_data()
{
    QTest::addColumn<QByteArray>("first"); // null: no file
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("same");

    const QByteArray image("\x12\x47\x23\x01 image \xff\xff", 13);
    QByteArray lastByteDiffers = image;
    lastByteDiffers[lastByteDiffers.size() - 1] = '\0';
    QTest::addRow("equal files") << image << image << true;
    QTest::addRow("second one byte shorter") << image << image.chopped(1) << false;
    QTest::addRow("second one byte longer") << image << image + '\xff' << false;
    QTest::addRow("last byte differs") << image << lastByteDiffers << false;
    QTest::addRow("both empty") << QByteArray("") << QByteArray("") << false;
    QTest::addRow("first missing") << QByteArray() << image << false;
    QTest::addRow("second missing") << image << QByteArray() << false;
}

void TestDfuOperations::sameContent()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, same);

    const QString firstPath = dir.filePath(QStringLiteral("first.bin"));
    const QString secondPath = dir.filePath(QStringLiteral("second.bin"));
    QFile::remove(firstPath);
    QFile::remove(secondPath);
    if (!first.isNull())
        QVERIFY(writeFile(firstPath, first));
    if (!second.isNull())
        QVERIFY(writeFile(secondPath, second));
    QCOMPARE(filesHaveSameContent(firstPath, secondPath), same);
}

void TestDfuOperations::verify_data()
{
    QTest::addColumn<QByteArray>("reference"); // null: no file
    QTest::addColumn<QByteArray>("readBack");  // null: the upload writes nothing
    QTest::addColumn<int>("uploadExitCode");
    QTest::addColumn<QString>("uploadErrors"); // what the upload prints on standard error
    QTest::addColumn<bool>("staleUpload");     // an equal upload file from an earlier run
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("verified");
    QTest::addColumn<QStringList>("reasonLines"); // the log lines after the start line

    const QByteArray image("firmware \x00\xff bytes", 17);
    QByteArray differing = image;
    differing[3] = 'X';
    // %1 the reference, %2 the upload file, both quoted
    const QString differs =
        QStringLiteral("Verification failed: the flash read back into %2 differs from the image %1");
    const QString noSpace = QStringLiteral("dfu-util: Could not write 2048 bytes to file 3: No space left on device");
    QTest::addRow("equal read-back") << image << image << 0 << "" << false << true << true << QStringList();
    QTest::addRow("empty reference runs nothing")
        << QByteArray("") << image << 0 << "" << false << false << false
        << QStringList{QStringLiteral("Verification not run: the image %1 is missing or empty")};
    QTest::addRow("missing reference runs nothing")
        << QByteArray() << image << 0 << "" << false << false << false
        << QStringList{QStringLiteral("Verification not run: the image %1 is missing or empty")};
    QTest::addRow("read-back one byte shorter")
        << image << image.chopped(1) << 0 << "" << false << true << false << QStringList{differs};
    QTest::addRow("read-back differs") << image << differing << 0 << "" << false << true << false
                                       << QStringList{differs};
    // dfu-util's own reason, from its standard error, comes with the exit line.
    QTest::addRow("read-back fails with dfu-util's reason")
        << image << QByteArray() << 74 << noSpace + "\n"
        << false << true << false
        << QStringList{QStringLiteral("Exit with 74 from "), QStringLiteral("Standard error: \"%1\\n\"").arg(noSpace),
                       QStringLiteral("Verification failed: the read-back ended with 74")};
    QTest::addRow("failed upload without a word")
        << image << image << 74 << "" << false << true << false
        << QStringList{QStringLiteral("Exit with 74 from "), QStringLiteral("Verification failed: the read-back "
                                                                            "ended with 74")};
    QTest::addRow("stale upload file is not taken")
        << image << QByteArray() << 0 << "" << true << true << false << QStringList{differs};
}

void TestDfuOperations::verify()
{
    QFETCH(QByteArray, reference);
    QFETCH(QByteArray, readBack);
    QFETCH(int, uploadExitCode);
    QFETCH(QString, uploadErrors);
    QFETCH(bool, staleUpload);
    QFETCH(bool, runs);
    QFETCH(bool, verified);
    QFETCH(QStringList, reasonLines);

    const QString referencePath = dir.filePath(QStringLiteral("firmware.bin"));
    const QString readBackPath = dir.filePath(QStringLiteral("device flash.bin"));
    const QString uploadPath = dir.filePath(QStringLiteral("uploaded FW.bin"));
    for (const QString &path : {referencePath, readBackPath, uploadPath})
        QFile::remove(path);
    if (!reference.isNull())
        QVERIFY(writeFile(referencePath, reference));
    if (!readBack.isNull())
        QVERIFY(writeFile(readBackPath, readBack));
    if (staleUpload)
        QVERIFY(writeFile(uploadPath, reference));
    useFixture(UploadFw,
               {"upload", readBack.isNull() ? QString() : readBackPath, QString::number(uploadExitCode), uploadErrors});

    MessageCapture capture;
    QCOMPARE(verifyFirmware(referencePath, uploadPath), verified);
    QCOMPARE(startLines(capture).size(), runs ? 1 : 0);

    const QString quotedReference = QLatin1Char('"') + referencePath + QLatin1Char('"');
    const QString quotedUpload = QLatin1Char('"') + uploadPath + QLatin1Char('"');
    const QStringList lines = capture.texts().mid(runs ? 1 : 0);
    QCOMPARE(lines.size(), reasonLines.size());
    for (int i = 0; i < lines.size(); ++i) {
        QString expected = reasonLines.at(i);
        expected.replace(QLatin1String("%1"), quotedReference).replace(QLatin1String("%2"), quotedUpload);
        // The exit line's arguments are the runner's business; its beginning is enough here.
        QVERIFY2(expected.startsWith(QLatin1String("Exit with")) ? lines.at(i).startsWith(expected)
                                                                 : lines.at(i) == expected,
                 qPrintable(lines.at(i)));
    }
}

void TestDfuOperations::commandLines_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QStringList>("arguments");

    const QString target = QStringLiteral("/work dir/uploaded_FW.bin");
    const QString image = QStringLiteral("/work dir/firmware.bin");
    QTest::addRow("version") << int(Version) << int(VersionOperation) << QStringList{"-V"};
    QTest::addRow("list") << int(List) << int(ListOperation) << QStringList{"-d", "0483", "-l"};
    QTest::addRow("OTP area") << int(UploadOtp) << int(OtpOperation)
                              << QStringList{"-d", "0483",           "-a", "2",
                                             "-s", "0x1FFF7800:512", "-U", workFilePath(UploadedOtp)};
    QTest::addRow("firmware read-back") << int(UploadFw) << int(UploadFirmwareOperation)
                                        << QStringList{"-d", "0483", "-a", "0", "-s", "0x08000000:262144",
                                                       "-U", target};
    QTest::addRow("download") << int(DownloadFw) << int(DownloadFirmwareOperation)
                              << QStringList{"-d", "0483", "-a", "0", "-s", "0x08000000:leave", "-D", image};
    QTest::addRow("firmware info") << int(UploadFwInfo) << int(FirmwareInfoOperation)
                                   << QStringList{"-d", "0483",
                                                  "-a", "0",
                                                  "-s", "0x08000000:2048",
                                                  "-U", workFilePath(UploadedFwInfo)};
    QTest::addRow("prepared configuration")
        << int(SetupPreparedConfig) << int(PreparedConfigOperation) << QStringList{"old_firmware"};
}

// What dfu-util is handed: the table's fixed arguments, then those of the operation.
void TestDfuOperations::commandLines()
{
    QFETCH(int, command);
    QFETCH(int, operation);
    QFETCH(QStringList, arguments);

    const QString record = dir.filePath(QStringLiteral("arguments.txt"));
    QFile::remove(record);
    useFixture(DfuCommand(command), QStringList{"record", record} + dfuCommandTable[command].arguments);

    MessageCapture capture;
    switch (Operation(operation)) {
    case UploadFirmwareOperation:
        uploadFirmware(arguments.last(), 262144);
        break;
    case DownloadFirmwareOperation:
        downloadFirmware(arguments.last());
        break;
    case ListOperation:
        listDfuDevices();
        break;
    case VersionOperation:
        testDfuUtilExecution();
        break;
    case OtpOperation:
        runDfuCommand(UploadOtp, {workFilePath(UploadedOtp)});
        break;
    case FirmwareInfoOperation:
        readFirmwareInfoFromDevice();
        break;
    case PreparedConfigOperation:
        setupSimulationConfig(arguments.last());
        break;
    }
    QCOMPARE(readTextFile(record), arguments.join('\n') + '\n');
}

void TestDfuOperations::listDevices_data()
{
    QTest::addColumn<QStringList>("fixed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("serials");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("inaccessible");
    QTest::addColumn<int>("deviceCount");
    QTest::addColumn<QString>("unidentified");

    const QString a = QStringLiteral("377936813435");
    const QString b = QStringLiteral("3679368A3235");
    const QStringList none;
    QTest::addRow("one bootloader") << QStringList{"print", device(a), "0"} << 0 << QStringList{a}
                                    << int(one_dfu_device) << none << 1 << QString();
    QTest::addRow("no device") << QStringList{"print", banner, "0"} << 1 << none << int(no_dfu_device) << none << 0
                               << QString();
    QTest::addRow("two bootloaders") << QStringList{"print", device(a) + device(b), "0"} << 1 << QStringList{a, b}
                                     << int(multiple_dfu_devices) << none << 2 << QString();
    QTest::addRow("incomplete bootloader keeps its serial")
        << QStringList{"print", device(a, 3), "0"} << 1 << QStringList{a} << int(invalid_dfu_device) << none << 1
        << QString();
    QTest::addRow("inaccessible bootloader")
        << QStringList{"print", banner, "0", noAccess} << 1 << none << int(inaccessible_dfu_device)
        << QStringList{QString(noAccess).trimmed()} << 1 << QString();
    QTest::addRow("inaccessible beside an accessible one")
        << QStringList{"print", device(b), "0", noAccess} << 1 << QStringList{b} << int(multiple_dfu_devices)
        << QStringList{QString(noAccess).trimmed()} << 2 << QString();
    QTest::addRow("failed run is not parsed")
        << QStringList{"print", device(a), "74", noAccess} << 1 << none << int(no_dfu_device) << none << 0 << QString();
    QTest::addRow("bootloader with a text serial")
        << QStringList{"print", device(QStringLiteral("STM32FxSTM32")), "0"} << 1 << none << int(no_dfu_device) << none
        << 0 << listLine(QStringLiteral("serial=\"STM32FxSTM32\""), 3).trimmed();
    QTest::addRow("crash") << QStringList{"crash"} << 1 << none << int(no_dfu_device) << none << 0 << QString();
}

void TestDfuOperations::listDevices()
{
    QFETCH(QStringList, fixed);
    QFETCH(int, status);
    QFETCH(QStringList, serials);
    QFETCH(int, result);
    QFETCH(QStringList, inaccessible);
    QFETCH(int, deviceCount);
    QFETCH(QString, unidentified);

    useFixture(List, fixed);
    MessageCapture capture;
    const DfuDeviceList list = listDfuDevices();
    QCOMPARE(list.status, status);
    QCOMPARE(list.serials, serials);
    QCOMPARE(int(list.result), result);
    QCOMPARE(list.inaccessible, inaccessible);
    QCOMPARE(list.deviceCount, deviceCount);
    QCOMPARE(list.unidentified, unidentified);
}

void TestDfuOperations::firmwareInfo_data()
{
    QTest::addColumn<QByteArray>("flash"); // null: the upload writes nothing
    QTest::addColumn<int>("uploadExitCode");
    QTest::addColumn<bool>("staleInfo"); // a good file from an earlier run
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("revision");

    QTest::addRow("block read") << flashStart(140, "D2") << 0 << false << true << 140 << "D2";
    QTest::addRow("block of another type") << flashStart(43, "B5") << 0 << true << true << 43 << "B5";
    QTest::addRow("erased flash") << QByteArray(2048, '\xff') << 0 << false << false << 0 << "";
    QTest::addRow("failed upload") << flashStart(140, "D2") << 74 << false << false << 0 << "";
    QTest::addRow("stale file is not taken") << QByteArray() << 0 << true << false << 0 << "";
}

void TestDfuOperations::firmwareInfo()
{
    QFETCH(QByteArray, flash);
    QFETCH(int, uploadExitCode);
    QFETCH(bool, staleInfo);
    QFETCH(bool, valid);
    QFETCH(int, type);
    QFETCH(QString, revision);

    const QString flashPath = dir.filePath(QStringLiteral("flash start.bin"));
    QFile::remove(flashPath);
    if (!flash.isNull())
        QVERIFY(writeFile(flashPath, flash));
    removeFileIfExists(workFilePath(UploadedFwInfo));
    if (staleInfo)
        QVERIFY(writeFile(workFilePath(UploadedFwInfo), flashStart(140, "D3")));
    useFixture(UploadFwInfo,
               {"upload", flash.isNull() ? QString() : flashPath, QString::number(uploadExitCode), "", "-U"});

    MessageCapture capture;
    const FW_Info info = readFirmwareInfoFromDevice();
    QCOMPARE(info.valid, valid);
    QCOMPARE(int(info.product.type), type);
    QCOMPARE(info.revision, revision);
}

// A copy of the carried dfu-util that names a libusb release no machine has, so that the
// dynamic loader refuses to start it as it would on a system without libusb.
static bool dfuUtilNeedingAnotherLibusb(const QString &path)
{
    QFile carried(QStringLiteral(":resources/dfu-util"));
    if (!carried.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QByteArray program = carried.readAll();
    const QByteArray needed("libusb-1.0.so.0", 16);
    if (!program.contains(needed))
        return false;
    program.replace(needed, QByteArray("libusb-1.0.so.7", 16));
    QFile copy(path);
    return copy.open(QIODevice::WriteOnly) && copy.write(program) == program.size()
           && copy.setPermissions(copy.permissions() | QFileDevice::ExeOwner);
}

void TestDfuOperations::executionTest_data()
{
    QTest::addColumn<QString>("printed");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("notStarted");

    const QString expected = expectedDfuUtilVersionText();
    const QString release09 =
        QStringLiteral("dfu-util 0.9\n\nCopyright 2005-2009 Weston Schmidt, Harald Welte and OpenMoko Inc.\n"
                       "Copyright 2010-2016 Tormod Volden and Stefan Schmidt\n"
                       "This program is Free Software and has ABSOLUTELY NO WARRANTY\n"
                       "Please report bugs to http://sourceforge.net/p/dfu-util/tickets/\n\n");
    const bool windows = compiledPlatform() == Platform::Windows;
    const QString withCarriageReturns = QString(expected).replace("\n", "\r\n");

    const QString fixture = QStringLiteral("fixture");
    QTest::addRow("expected text") << expected << 0 << fixture << true
                                   << "Result of execution test: status was ok and output: \"as expected\""
                                   << QString();
    QTest::addRow("another release")
        << release09 << 0 << fixture << false
        << "Result of execution test: status was ok and output: \"dfu-util 0.9\\n\\nCopyright 2005-2009 Weston "
           "Schmidt, Harald Welte and OpenMoko Inc.\\nCopyright 2010-2016 Tormod Volden and Stefan Schmidt\\nThis "
           "program is Free Software and has ABSOLUTELY NO WARRANTY\\nPlease report bugs to "
           "http://sourceforge.net/p/dfu-util/tickets/\\n\\n\""
        << QString();
    QTest::addRow("non-zero exit code") << expected << 1 << fixture << false
                                        << "Result of execution test: status was bad and output: \"as expected\""
                                        << QString();
    QTest::addRow("carriage returns pass on Windows only")
        << withCarriageReturns << 0 << fixture << windows
        << (windows ? QStringLiteral("Result of execution test: status was ok and output: \"as expected\"")
                    : QStringLiteral("Result of execution test: status was ok and output: \"%1\"")
                          .arg(QString(expected).replace("\n", "\\r\\n")))
        << QString();
    // Each system's own words for a program that is not there.
    QTest::addRow("program cannot start")
        << QString() << 0 << "missing" << false << "Result of execution test: status was bad and output: \"\""
        << (windows ? "File not found" : "No such file or directory");
#ifdef Q_OS_LINUX
    // The carried dfu-util asking for a libusb this machine does not have: the loader's message.
    QTest::addRow("library missing") << QString() << 127 << "without its library" << false
                                     << "Result of execution test: status was bad and output: \"\""
                                     << "dfu-util: error while loading shared libraries: libusb-1.0.so.7: "
                                        "cannot open shared object file: No such file or directory";
#endif
}

void TestDfuOperations::executionTest()
{
    QFETCH(QString, printed);
    QFETCH(int, exitCode);
    QFETCH(QString, program);
    QFETCH(bool, passes);
    QFETCH(QString, line);
    QFETCH(QString, notStarted);

    if (program == QLatin1String("fixture")) {
        useFixture(Version, {"print", printed, QString::number(exitCode)});
    } else if (program == QLatin1String("missing")) {
        dfuCommandTable[Version].program = dir.filePath(QStringLiteral("missing/dfu-util"));
    } else {
        const QString copy = dir.filePath(QStringLiteral("without-its-library/dfu-util"));
        QVERIFY(dfuUtilNeedingAnotherLibusb(copy));
        dfuCommandTable[Version].program = copy;
    }

    MessageCapture capture;
    QString whyNotStarted = QStringLiteral("not set");
    QCOMPARE(testDfuUtilExecution({}, &whyNotStarted), passes);
    QCOMPARE(capture.texts().filter(QStringLiteral("Result of execution test")), QStringList{line});
    if (notStarted.isEmpty())
        QCOMPARE(whyNotStarted, QString());
    else
        QVERIFY2(whyNotStarted.contains(notStarted), qPrintable(whyNotStarted));
}

void TestDfuOperations::carriedDfuUtilPassesTheExecutionTest()
{
    extractWorkFiles({DfuUtilExe}, false);
    QVERIFY(makeExecutable(dfuUtilPath()));
    dfuToolDirectory = workDirectoryPath();

    MessageCapture capture;
    QVERIFY(testDfuUtilExecution());
    QCOMPARE(capture.texts(QtInfoMsg).last(),
             QStringLiteral("Result of execution test: status was ok and output: \"as expected\""));
}

void TestDfuOperations::carriedDfuUtilAcceptsTheReadingCommands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("extra");

    const QString target = dir.filePath(QStringLiteral("read back.bin"));
    QTest::addRow("version") << int(Version) << QStringList{};
    QTest::addRow("list") << int(List) << QStringList{};
    QTest::addRow("OTP area") << int(UploadOtp) << QStringList{target};
    QTest::addRow("firmware info") << int(UploadFwInfo) << QStringList{target};
    QTest::addRow("firmware") << int(UploadFw) << QStringList{"-s", "0x08000000:262144", "-U", target};
}

// Only the commands that read: a bootloader on this machine would be left as it is.
void TestDfuOperations::carriedDfuUtilAcceptsTheReadingCommands()
{
    QFETCH(int, command);
    QFETCH(QStringList, extra);

    extractWorkFiles({DfuUtilExe}, false);
    QVERIFY(makeExecutable(dfuUtilPath()));
    dfuToolDirectory = workDirectoryPath();
    removeFileIfExists(dir.filePath(QStringLiteral("read back.bin")));

    MessageCapture capture;
    const DfuRunResult result = runDfuCommand(DfuCommand(command), extra);
    const int usageError = 64;
    QVERIFY2(result.exitCode != usageError && result.exitCode != -1, qPrintable(capture.texts().join('\n')));
    // The Windows build of dfu-util ends its lines with CR LF.
    QVERIFY(QString(result.output).remove(QLatin1Char('\r')).startsWith(expectedDfuUtilVersionText()));
}

QTEST_GUILESS_MAIN(TestDfuOperations)

#include "test_dfu_operations.moc"
