#include "dfu/dfulist.h"

#include "dfulistingtexts.h"
#include "messagecapture.h"

#include <QtTest>

class TestDfuList : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void parseStandardError_data();
    void parseStandardError();
};

void TestDfuList::parse_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("serials");
    QTest::addColumn<int>("serialCount");
    QTest::addColumn<QString>("unidentified");

    const QString a = QStringLiteral("377936813435");
    const QString b = QStringLiteral("3679368A3235");
    const QString noSerial = listLine(QStringLiteral("serial=\"UNKNOWN\""), 1);

    QTest::addRow("real dfu-util 0.11 output")
        << QString(banner) + device(a) << int(one_dfu_device) << QStringList{a} << 1 << QString();
    QTest::addRow("empty output") << QString() << int(no_dfu_device) << QStringList{} << 0 << QString();
    QTest::addRow("banner only") << QString(banner) << int(no_dfu_device) << QStringList{} << 0 << QString();
    QTest::addRow("three lines") << device(a, 3) << int(invalid_dfu_device) << QStringList{a} << 1 << QString();
    QTest::addRow("five lines") << device(a) + listLine(QStringLiteral("serial=\"%1\"").arg(a), 0)
                                << int(invalid_dfu_device) << QStringList{a} << 1 << QString();
    QTest::addRow("four lines of A, four of B")
        << device(a) + device(b) << int(multiple_dfu_devices) << QStringList{a, b} << 2 << QString();
    QTest::addRow("alternating A, B, A, B") << device(a, 1) + device(b, 1) + device(a, 1) + device(b, 1)
                                            << int(multiple_dfu_devices) << QStringList{a, b, a, b} << 4 << QString();
    QTest::addRow("serials differing in letter case")
        << device(QStringLiteral("3679368a3235"), 2) + device(b, 2) << int(multiple_dfu_devices)
        << QStringList{"3679368a3235", b} << 2 << QString();
    QTest::addRow("Windows line ends") << QString(QString(banner) + device(a)).replace("\n", "\r\n")
                                       << int(one_dfu_device) << QStringList{a} << 1 << QString();
    QTest::addRow("runtime lines ignored")
        << listLine(QStringLiteral("serial=\"%1\"").arg(b), 0, QStringLiteral("Found Runtime: [0483:df11] ver=2200"))
               + device(a)
        << int(one_dfu_device) << QStringList{a} << 1 << QString();
    QTest::addRow("other release and products ignored")
        << listLine(QStringLiteral("serial=\"%1\"").arg(b), 0, QStringLiteral("Found DFU: [0483:df11] ver=2100"))
               + listLine(QStringLiteral("serial=\"%1\"").arg(b), 0, QStringLiteral("Found DFU: [0483:df12] ver=2200"))
               + listLine(QStringLiteral("serial=\"%1\"").arg(b), 0, QStringLiteral("Found DFU: [1d50:df11] ver=2200"))
               + device(a)
        << int(one_dfu_device) << QStringList{a} << 1 << QString();
    QTest::addRow("indented line ignored") << QStringLiteral(" ") + device(a, 1) + device(a, 3)
                                           << int(invalid_dfu_device) << QStringList{a} << 1 << QString();
    QTest::addRow("line without a hexadecimal serial stops parsing")
        << device(a, 2) + noSerial + device(a, 1) << int(no_dfu_device) << QStringList{a} << 0 << noSerial.trimmed();
    QTest::addRow("serial with a non-hexadecimal character")
        << device(QStringLiteral("37793681343G"), 4) << int(no_dfu_device) << QStringList{} << 0
        << listLine(QStringLiteral("serial=\"37793681343G\""), 3).trimmed();
    // Genuine F4 bootloaders report this serial string.
    QTest::addRow("STM32F4 bootloader with a text serial")
        << QString(banner) + device(QStringLiteral("STM32FxSTM32")) << int(no_dfu_device) << QStringList{} << 0
        << listLine(QStringLiteral("serial=\"STM32FxSTM32\""), 3).trimmed();
    QTest::addRow("missing serial field")
        << QStringLiteral("Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path=\"1-2\", alt=0\n")
        << int(no_dfu_device) << QStringList{} << 0
        << QStringLiteral("Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path=\"1-2\", alt=0");
    const QString head = QStringLiteral("Found DFU: [0483:df11] ver=2200, alt=0, ");
    QTest::addRow("serial at the end of the output, no line feed")
        << device(a, 3) + head + QStringLiteral("serial=\"%1\"").arg(a) << int(one_dfu_device) << QStringList{a} << 1
        << QString();
    QTest::addRow("empty serial") << device(a, 3) + head + "serial=\"\"\n"
                                  << int(no_dfu_device) << QStringList{a} << 0 << head + "serial=\"\"";
    QTest::addRow("serial without its closing quote")
        << head + QStringLiteral("serial=\"%1").arg(a) << int(no_dfu_device) << QStringList{} << 0
        << head + QStringLiteral("serial=\"%1").arg(a);
    QTest::addRow("a hexadecimal serial field after an unusable one")
        << device(a, 3) + head + QStringLiteral("serial=\"UNKNOWN\", serial=\"%1\"\n").arg(a) << int(one_dfu_device)
        << QStringList{a} << 1 << QString();
    QTest::addRow("Windows line ends, serial not usable")
        << QString(banner).replace("\n", "\r\n") + head + "serial=\"UNKNOWN\"\r\n"
        << int(no_dfu_device) << QStringList{} << 0 << head + "serial=\"UNKNOWN\"\r";
    QTest::addRow("release cut short ignored")
        << listLine(QStringLiteral("serial=\"%1\"").arg(b), 0, QStringLiteral("Found DFU: [0483:df11] ver=220"))
               + device(a)
        << int(one_dfu_device) << QStringList{a} << 1 << QString();
}

void TestDfuList::parse()
{
    QFETCH(QString, output);
    QFETCH(int, result);
    QFETCH(QStringList, serials);
    QFETCH(int, serialCount);
    QFETCH(QString, unidentified);

    MessageCapture capture;
    const DfuDeviceList parse = parseDfuList(output);
    QCOMPARE(int(parse.result), result);
    QCOMPARE(parse.serials, serials);
    QCOMPARE(parse.serialCount, serialCount);
    QCOMPARE(parse.unidentified, unidentified);
    // The worker reports such a device once; the parser runs on every poll and says nothing.
    QCOMPARE(capture.texts(QtDebugMsg), QStringList());
}

void TestDfuList::parseStandardError_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errorOutput");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("serials");
    QTest::addColumn<QStringList>("inaccessible");
    QTest::addColumn<int>("deviceCount");

    const QString a = QStringLiteral("377936813435");
    const QString b = QStringLiteral("3679368A3235");
    const QString noAccessLine = QString(noAccess).trimmed();
    const QStringList none;

    QTest::addRow("no device") << QString(banner) << QString() << int(no_dfu_device) << none << none << 0;
    QTest::addRow("one bootloader, other warnings")
        << QString(banner) + device(a) << "dfu-util: Warning: Invalid DFU suffix signature\n"
        << int(one_dfu_device) << QStringList{a} << none << 1;
    QTest::addRow("two listed bootloaders, alternating")
        << device(a, 1) + device(b, 1) + device(a, 1) + device(b, 1) << QString() << int(multiple_dfu_devices)
        << QStringList{a, b, a, b} << none << 2;
    QTest::addRow("no access: real dfu-util 0.11")
        << QString(banner) << QString(noAccess) << int(inaccessible_dfu_device) << none << QStringList{noAccessLine}
        << 1;
    QTest::addRow("no access: Windows line ends, no program name, missing driver")
        << QString(banner).replace("\n", "\r\n")
        << "Cannot open DFU device 0483:df11 found on devnum 3 (LIBUSB_ERROR_NOT_SUPPORTED)\r\n"
        << int(inaccessible_dfu_device) << none
        << QStringList{"Cannot open DFU device 0483:df11 found on devnum 3 (LIBUSB_ERROR_NOT_SUPPORTED)"} << 1;
    QTest::addRow("no access: dfu-util 0.9 names no reason")
        << QString(banner) << "dfu-util: Cannot open DFU device 0483:df11\n"
        << int(inaccessible_dfu_device) << none << QStringList{"dfu-util: Cannot open DFU device 0483:df11"} << 1;
    QTest::addRow("one inaccessible beside one accessible")
        << QString(banner) + device(b) << QString(noAccess) << int(multiple_dfu_devices) << QStringList{b}
        << QStringList{noAccessLine} << 2;
    QTest::addRow("one inaccessible beside one accessible, Windows line ends")
        << QString(QString(banner) + device(b)).replace("\n", "\r\n") << QString(noAccess).replace("\n", "\r\n")
        << int(multiple_dfu_devices) << QStringList{b} << QStringList{noAccessLine} << 2;
    QTest::addRow("two inaccessible: real dfu-util 0.11")
        << QString(banner) << QString(noAccess) + secondNoAccess << int(multiple_dfu_devices) << none
        << QStringList{noAccessLine, QString(secondNoAccess).trimmed()} << 2;
    QTest::addRow("inaccessible beside an incomplete bootloader")
        << device(a, 3) << QString(noAccess) << int(multiple_dfu_devices) << QStringList{a} << QStringList{noAccessLine}
        << 2;
    QTest::addRow("another product that cannot be opened is not counted")
        << QString(banner) + device(a)
        << "dfu-util: Cannot open DFU device 1d50:6017 found on devnum 9 (LIBUSB_ERROR_ACCESS)\n"
           "dfu-util: Cannot open DFU device 0483:df110 found on devnum 9 (LIBUSB_ERROR_ACCESS)\n"
        << int(one_dfu_device) << QStringList{a} << none << 1;
    QTest::addRow("no access: dfu-util 0.9, last line without a line feed")
        << QString(banner) << "dfu-util: Cannot open DFU device 0483:df11" << int(inaccessible_dfu_device) << none
        << QStringList{"dfu-util: Cannot open DFU device 0483:df11"} << 1;
    QTest::addRow("no access: a longer ID first, then the bootloader's")
        << QString(banner) << "Cannot open DFU device 0483:df11_ or Cannot open DFU device 0483:df11.\n"
        << int(inaccessible_dfu_device) << none
        << QStringList{"Cannot open DFU device 0483:df11_ or Cannot open DFU device 0483:df11."} << 1;
}

void TestDfuList::parseStandardError()
{
    QFETCH(QString, output);
    QFETCH(QString, errorOutput);
    QFETCH(int, result);
    QFETCH(QStringList, serials);
    QFETCH(QStringList, inaccessible);
    QFETCH(int, deviceCount);

    MessageCapture capture;
    const DfuDeviceList parse = parseDfuList(output, errorOutput);
    QCOMPARE(int(parse.result), result);
    QCOMPARE(parse.serials, serials);
    QCOMPARE(parse.inaccessible, inaccessible);
    QCOMPARE(parse.deviceCount, deviceCount);
    QCOMPARE(capture.texts(), QStringList());
}

QTEST_GUILESS_MAIN(TestDfuList)

#include "test_dfu_list.moc"
