#include "dfu/dfulist.h"

#include "dfutestsupport.h"
#include "messagecapture.h"

#include <QtTest>

#include <optional>

namespace {

const char *const banner = "dfu-util 0.11\n\n"
                           "Copyright 2005-2009 Weston Schmidt, Harald Welte and OpenMoko Inc.\n"
                           "Copyright 2010-2021 Tormod Volden and Stefan Schmidt\n"
                           "This program is Free Software and has ABSOLUTELY NO WARRANTY\n"
                           "Please report bugs to http://sourceforge.net/p/dfu-util/tickets/\n\n";

const char *const altNames[] = {
    "@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg",
    "@Option Bytes  /0x1FFFC000/01*016 e",
    "@OTP Memory /0x1FFF7800/01*512 e,01*016 e",
    "@Device Feature/0xFFFF0000/01*004 e",
};

QString listLine(const QString &serialField, int alt, const QString &head = QStringLiteral("Found DFU: [0483:df11] ver=2200"))
{
    return QStringLiteral("%1, devnum=7, cfg=1, intf=0, path=\"1-2\", alt=%2, name=\"%3\", %4\n")
        .arg(head)
        .arg(alt)
        .arg(QLatin1String(altNames[alt % 4]), serialField);
}

// The lines dfu-util prints for one bootloader: alternate settings from the highest down.
QString device(const QString &serial, int lines = 4)
{
    QString text;
    for (int alt = lines - 1; alt >= 0; --alt)
        text += listLine(QStringLiteral("serial=\"%1\"").arg(serial), alt);
    return text;
}

} // namespace

class DfuListTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { guard.emplace(); }
    void cleanup() { guard.reset(); }

    void parse_data();
    void parse();
    void listDevices_data();
    void listDevices();

private:
    std::optional<DfuSettingsGuard> guard;
};

void DfuListTest::parse_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("serials");
    QTest::addColumn<int>("serialCount");
    QTest::addColumn<QStringList>("debugLines");

    const QString a = QStringLiteral("377936813435");
    const QString b = QStringLiteral("3679368A3235");
    const QString noSerial = listLine(QStringLiteral("serial=\"UNKNOWN\""), 1);
    const QString quotedNoSerial = QStringLiteral(
        "\"Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path=\\\"1-2\\\", alt=1, "
        "name=\\\"@Option Bytes  /0x1FFFC000/01*016 e\\\", serial=\\\"UNKNOWN\\\"\"");

    QTest::addRow("real dfu-util 0.11 output") << QString(banner) + device(a) << int(one_dfu_device)
                                               << QStringList{a} << 1 << QStringList{};
    QTest::addRow("empty output") << QString() << int(no_dfu_device) << QStringList{} << 0 << QStringList{};
    QTest::addRow("banner only") << QString(banner) << int(no_dfu_device) << QStringList{} << 0 << QStringList{};
    QTest::addRow("three lines") << device(a, 3) << int(invalid_dfu_device) << QStringList{a} << 1
                                 << QStringList{};
    QTest::addRow("five lines") << device(a) + listLine(QStringLiteral("serial=\"%1\"").arg(a), 0)
                                << int(invalid_dfu_device) << QStringList{a} << 1 << QStringList{};
    QTest::addRow("four lines of A, four of B") << device(a) + device(b) << int(multiple_dfu_devices)
                                                << QStringList{a, b} << 2 << QStringList{};
    QTest::addRow("alternating A, B, A, B") << device(a, 1) + device(b, 1) + device(a, 1) + device(b, 1)
                                            << int(multiple_dfu_devices) << QStringList{a, b, a, b} << 4
                                            << QStringList{};
    QTest::addRow("serials differing in letter case")
        << device(QStringLiteral("3679368a3235"), 2) + device(b, 2) << int(multiple_dfu_devices)
        << QStringList{"3679368a3235", b} << 2 << QStringList{};
    QTest::addRow("Windows line ends") << QString(QString(banner) + device(a)).replace("\n", "\r\n")
                                       << int(one_dfu_device) << QStringList{a} << 1 << QStringList{};
    QTest::addRow("runtime lines ignored")
        << listLine(QStringLiteral("serial=\"%1\"").arg(b), 0, QStringLiteral("Found Runtime: [0483:df11] ver=2200"))
               + device(a)
        << int(one_dfu_device) << QStringList{a} << 1 << QStringList{};
    QTest::addRow("other release and products ignored")
        << listLine(QStringLiteral("serial=\"%1\"").arg(b), 0, QStringLiteral("Found DFU: [0483:df11] ver=2100"))
               + listLine(QStringLiteral("serial=\"%1\"").arg(b), 0, QStringLiteral("Found DFU: [0483:df12] ver=2200"))
               + listLine(QStringLiteral("serial=\"%1\"").arg(b), 0, QStringLiteral("Found DFU: [1d50:df11] ver=2200"))
               + device(a)
        << int(one_dfu_device) << QStringList{a} << 1 << QStringList{};
    QTest::addRow("indented line ignored") << QStringLiteral(" ") + device(a, 1) + device(a, 3)
                                           << int(invalid_dfu_device) << QStringList{a} << 1 << QStringList{};
    QTest::addRow("line without a hexadecimal serial stops parsing")
        << device(a, 2) + noSerial + device(a, 1) << int(no_dfu_device) << QStringList{a} << 0
        << QStringList{quotedNoSerial};
    QTest::addRow("serial with a non-hexadecimal character")
        << device(QStringLiteral("37793681343G"), 4) << int(no_dfu_device) << QStringList{} << 0
        << QStringList{QStringLiteral(
               "\"Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path=\\\"1-2\\\", alt=3, "
               "name=\\\"@Device Feature/0xFFFF0000/01*004 e\\\", serial=\\\"37793681343G\\\"\"")};
    QTest::addRow("missing serial field")
        << QStringLiteral("Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path=\"1-2\", alt=0\n")
        << int(no_dfu_device) << QStringList{} << 0
        << QStringList{QStringLiteral(
               "\"Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path=\\\"1-2\\\", alt=0\"")};
}

void DfuListTest::parse()
{
    QFETCH(QString, output);
    QFETCH(int, result);
    QFETCH(QStringList, serials);
    QFETCH(int, serialCount);
    QFETCH(QStringList, debugLines);

    MessageCapture capture;
    const DfuListParse parse = parseDfuList(output);
    QCOMPARE(int(parse.result), result);
    QCOMPARE(parse.serials, serials);
    QCOMPARE(parse.serialCount, serialCount);
    QCOMPARE(capture.texts(QtDebugMsg), debugLines);
}

void DfuListTest::listDevices_data()
{
    QTest::addColumn<QStringList>("fixed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("serials");

    const QString a = QStringLiteral("377936813435");
    const QString b = QStringLiteral("3679368A3235");
    QTest::addRow("one bootloader") << QStringList{"print", device(a), "0"} << 0 << QStringList{a};
    QTest::addRow("no device") << QStringList{"print", banner, "0"} << 1 << QStringList{};
    QTest::addRow("two bootloaders") << QStringList{"print", device(a) + device(b), "0"} << 1
                                     << QStringList{a, b};
    QTest::addRow("incomplete bootloader keeps its serial") << QStringList{"print", device(a, 3), "0"} << 1
                                                            << QStringList{a};
    QTest::addRow("failed run is not parsed") << QStringList{"print", device(a), "74"} << 1 << QStringList{};
    QTest::addRow("crash") << QStringList{"crash"} << 1 << QStringList{};
}

void DfuListTest::listDevices()
{
    QFETCH(QStringList, fixed);
    QFETCH(int, status);
    QFETCH(QStringList, serials);

    useFixture(List, fixed);
    MessageCapture capture;
    const DfuDeviceList list = listDfuDevices();
    QCOMPARE(list.status, status);
    QCOMPARE(list.serials, serials);
}

int runDfuListTests(int argc, char *argv[])
{
    DfuListTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dfulisttest.moc"
