#include "device/deviceinfo.h"
#include "device/fwinfo.h"

#include "imagefixtures.h"
#include "messagecapture.h"
#include "recordchecks.h"

#include <QtTest>

using namespace checks;
using namespace fixture;

using Details = QVector<QPair<QString, QString>>;
Q_DECLARE_METATYPE(FW_Info)
Q_DECLARE_METATYPE(DeviceInfo)

namespace {

QString spaces(int count)
{
    return QString(count, QLatin1Char(' '));
}

DeviceInfo deviceInfo(bool valid, quint8 type, const QString &revision)
{
    DeviceInfo info;
    info.valid = valid;
    info.device_type = type;
    info.FW_revision = revision;
    return info;
}

} // namespace

class TestFwInfo : public QObject
{
    Q_OBJECT

private slots:
    void parseFwInfo_data();
    void parseFwInfo();
    void readFwInfoString_data();
    void readFwInfoString();
    void fwInfoText_data();
    void fwInfoText();
    void deviceInfoText_data();
    void deviceInfoText();
};

void TestFwInfo::parseFwInfo_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("revision");
    QTest::addColumn<Details>("details");
    QTest::addColumn<QStringList>("debugLines");

    const QByteArray flash = erased(2048);
    const QByteArray quil = productWord(140);
    const QString quilText = QStringLiteral("ProductInfo: QUIL (140)");
    const auto failed = [](const char *name, const QByteArray &image, const QStringList &lines) {
        QTest::addRow("%s", name) << image << false << "ProductInfo: invalid (0)"
                                  << ""
                                  << "" << Details() << lines;
    };

    QTest::addRow("block with four pairs") << place(flash, 428,
                                                    fwBlock(quil, "Rexa-8", "D3",
                                                            {{"Build date", "2026-11-27"},
                                                             {"Git commit", "9c41e7d"},
                                                             {"Build number", "1187"},
                                                             {"Compiler version", "gcc 12.2.1"}}))
                                           << true << quilText << "Rexa-8"
                                           << "D3"
                                           << Details{{"Build date", "2026-11-27"},
                                                      {"Git commit", "9c41e7d"},
                                                      {"Build number", "1187"},
                                                      {"Compiler version", "gcc 12.2.1"}}
                                           << QStringList();
    QTest::addRow("no pairs") << place(flash, 0, fwBlock(quil, "Rexa-8", "D3")) << true << quilText << "Rexa-8"
                              << "D3" << Details() << QStringList();
    QTest::addRow("image is the block") << fwBlock(quil, "Rexa-8", "D3", {{"k", "v"}}) << true << quilText << "Rexa-8"
                                        << "D3" << Details{{"k", "v"}} << QStringList();
    QTest::addRow("end marker at 1948") << place(flash, 1876, fwBlock(quil, "Rexa-8", "D3")) << true << quilText
                                        << "Rexa-8"
                                        << "D3" << Details() << QStringList();
    Pairs pairs;
    Details details;
    for (int i = 1; i <= 29; ++i) {
        const QByteArray key = "key " + QByteArray::number(i);
        const QByteArray value = "value " + QByteArray::number(i);
        pairs.append({key, value});
        details.append({QString::fromLatin1(key), QString::fromLatin1(value)});
    }
    QTest::addRow("29 pairs up to 1948") << place(flash, 20, fwBlock(quil, "Rexa-8", "D3", pairs)) << true << quilText
                                         << "Rexa-8"
                                         << "D3" << details << QStringList();
    QTest::addRow("empty value ends the pairs")
        << place(flash, 0, fwBlock(quil, "Rexa-8", "D3", {{"a", "1"}, {"b", ""}, {"c", "3"}})) << true << quilText
        << "Rexa-8"
        << "D3" << Details{{"a", "1"}} << QStringList();
    QTest::addRow("empty first key") << place(flash, 0, fwBlock(quil, "Rexa-8", "D3", {{"", "1"}, {"b", "2"}})) << true
                                     << quilText << "Rexa-8"
                                     << "D3" << Details() << QStringList();
    QTest::addRow("empty name and revision") << place(flash, 0, fwBlock(quil, "", "")) << true << quilText << ""
                                             << "" << Details() << QStringList();
    QTest::addRow("name of 31 bytes") << place(flash, 0, fwBlock(quil, QByteArray(31, 'N'), "D3")) << true << quilText
                                      << QString(31, QLatin1Char('N')) << "D3" << Details() << QStringList();
    QTest::addRow("name of 32 bytes") << place(flash, 0, fwBlock(quil, QByteArray(32, 'N'), "D3")) << true << quilText
                                      << ""
                                      << "D3" << Details() << QStringList();
    QTest::addRow("UTF-8 texts") << place(flash, 0,
                                          fwBlock(quil,
                                                  "Gr\xc3\xb6\xc3\x9f"
                                                  "e",
                                                  "\xc3\x84"
                                                  "1",
                                                  {{"Schl\xc3\xbcssel", "\xe2\x82\xac"}}))
                                 << true << quilText
                                 << utf8("Gr\xc3\xb6\xc3\x9f"
                                         "e")
                                 << utf8("\xc3\x84"
                                         "1")
                                 << Details{{utf8("Schl\xc3\xbcssel"), utf8("\xe2\x82\xac")}} << QStringList();
    QTest::addRow("first markers count") << place(place(flash, 0, fwBlock(quil, "first", "A")), 400,
                                                  fwBlock(productWord(43), "second", "B"))
                                         << true << quilText << "first"
                                         << "A" << Details() << QStringList();
    QTest::addRow("unlisted product type") << place(flash, 0, fwBlock(productWord(7, 1, 2, 3), "Rexa-8", "D3")) << true
                                           << "ProductInfo: unknown (254) [07 01 02 03]"
                                           << "Rexa-8"
                                           << "D3" << Details() << QStringList();

    failed("no begin marker", place(flash, 72, endMarker), {"index_beg =  -1 index_end =  72"});
    failed("no end marker", place(flash, 0, beginMarker + quil), {"index_beg =  0 index_end =  -1"});
    failed("erased image", flash, {"index_beg =  -1 index_end =  -1"});
    failed("empty image", QByteArray(), {"index_beg =  -1 index_end =  -1"});
    failed("pair area of 28 bytes", place(place(flash, 0, beginMarker + quil), 100, endMarker),
           {"index_beg =  0 index_end =  100 nr_of_pair_bytes = 28"});
    failed("end marker before begin marker", place(place(flash, 200, beginMarker + quil), 100, endMarker),
           {"index_beg =  200 index_end =  100 nr_of_pair_bytes = -172"});
    failed("end marker inside the fields", place(place(flash, 0, beginMarker + quil), 8, endMarker),
           {"index_beg =  0 index_end =  8 nr_of_pair_bytes = -64"});
    failed("end marker at 1949", place(flash, 1877, fwBlock(quil, "Rexa-8", "D3")), {});
    failed("begin marker at 1949", place(place(flash, 1949, beginMarker), 10, endMarker), {});
}

void TestFwInfo::parseFwInfo()
{
    QFETCH(QByteArray, image);
    QFETCH(bool, valid);
    QFETCH(QString, product);
    QFETCH(QString, name);
    QFETCH(QString, revision);
    QFETCH(Details, details);
    QFETCH(QStringList, debugLines);

    MessageCapture capture;
    const FW_Info info = ::parseFwInfo(image);
    QCOMPARE(info.valid, valid);
    QCOMPARE(productInfoText(info.product), product);
    QCOMPARE(info.name, name);
    QCOMPARE(info.revision, revision);
    QCOMPARE(info.details, details);
    QCOMPARE(capture.texts(QtDebugMsg), debugLines);
    QCOMPARE(capture.texts().size(), debugLines.size());
}

void TestFwInfo::readFwInfoString_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("text");

    QTest::addRow("text and NUL") << stringField("Rexa-8") << 0 << "Rexa-8";
    QTest::addRow("bytes after the NUL") << stringField(QByteArray("D3\0xyz", 6)) << 0 << "D3";
    QTest::addRow("31 bytes and NUL") << stringField(QByteArray(31, 'a')) << 0 << QString(31, QLatin1Char('a'));
    QTest::addRow("32 bytes without NUL") << QByteArray(32, 'a') + '\0' << 0 << "";
    QTest::addRow("32 bytes at the image end") << QByteArray(32, 'a') << 0 << "";
    QTest::addRow("first byte NUL") << stringField(QByteArray("\0abc", 4)) << 0 << "";
    QTest::addRow("field at an offset") << erased(10) + stringField("D3") << 10 << "D3";
    QTest::addRow("image ends inside the field") << QByteArray("Rexa") << 0 << "Rexa";
    QTest::addRow("image ends one byte in") << erased(5) + 'R' << 5 << "R";
    QTest::addRow("offset at the end") << QByteArray("abc") << 3 << "";
    QTest::addRow("offset beyond the end") << QByteArray("abc") << 50 << "";
    QTest::addRow("negative offset") << QByteArray("abc") << -1 << "";
    QTest::addRow("empty image") << QByteArray() << 0 << "";
    QTest::addRow("UTF-8") << stringField("Gr\xc3\xb6\xc3\x9f"
                                          "e")
                           << 0
                           << utf8("Gr\xc3\xb6\xc3\x9f"
                                   "e");
}

void TestFwInfo::readFwInfoString()
{
    QFETCH(QByteArray, image);
    QFETCH(int, offset);
    QFETCH(QString, text);
    QCOMPARE(::readFwInfoString(image, offset), text);
}

void TestFwInfo::fwInfoText_data()
{
    QTest::addColumn<FW_Info>("info");
    QTest::addColumn<QString>("text");

    const QString head = QStringLiteral("FW info:\n  Type: ProductInfo: QUIL (140)\n  Name: Rexa-8\n  Rev.: D3\n"
                                        "  Details:");
    const QString key31(31, QLatin1Char('k'));
    const QString value31(31, QLatin1Char('v'));
    FW_Info invalidWithFields = filledFwInfo({{"a", "1"}});
    invalidWithFields.valid = false;

    QTest::addRow("default") << FW_Info() << "FW info:\n\tInvalid";
    QTest::addRow("invalid with fields") << invalidWithFields << "FW info:\n\tInvalid";
    QTest::addRow("no pairs") << filledFwInfo({}) << head;
    QTest::addRow("padded pairs") << filledFwInfo({{"Build date", "1187"}, {"Git commit", "9c41e7d"}})
                                  << head + "\n    Build date" + spaces(21) + ": 1187" + spaces(27) + "\n    Git commit"
                                         + spaces(21) + ": 9c41e7d" + spaces(24);
    QTest::addRow("31 characters unpadded")
        << filledFwInfo({{key31, value31}}) << head + "\n    " + key31 + ": " + value31;
    QTest::addRow("UTF-8 padded by characters") << filledFwInfo({{utf8("Gr\xc3\xb6\xc3\x9f"
                                                                       "e"),
                                                                  utf8("\xe2\x82\xac")}})
                                                << head + "\n    "
                                                       + utf8("Gr\xc3\xb6\xc3\x9f"
                                                              "e")
                                                       + spaces(26) + ": " + utf8("\xe2\x82\xac") + spaces(30);
}

void TestFwInfo::fwInfoText()
{
    QFETCH(FW_Info, info);
    QFETCH(QString, text);
    QCOMPARE(::fwInfoText(info), text);
}

void TestFwInfo::deviceInfoText_data()
{
    QTest::addColumn<DeviceInfo>("info");
    QTest::addColumn<QString>("text");

    QTest::addRow("default") << DeviceInfo() << "DeviceInfo:\nInvalid";
    QTest::addRow("invalid with fields") << deviceInfo(false, 140, "D3") << "DeviceInfo:\nInvalid";
    QTest::addRow("no revision") << deviceInfo(true, 140, "") << "DeviceInfo:\n\tDevice type:\t140\n\tFW_revision:\t\n";
    QTest::addRow("filled") << deviceInfo(true, 43, "D3") << "DeviceInfo:\n\tDevice type:\t43\n\tFW_revision:\tD3\n";
}

void TestFwInfo::deviceInfoText()
{
    QFETCH(DeviceInfo, info);
    QFETCH(QString, text);
    QCOMPARE(::deviceInfoText(info), text);
}

QTEST_GUILESS_MAIN(TestFwInfo)

#include "test_fw_info.moc"
