#include "app/workfiles.h"
#include "device/deviceinfo.h"
#include "device/fwinfo.h"
#include "device/otpinfo.h"
#include "device/producttypes.h"

#include "imagefixtures.h"
#include "messagecapture.h"

#include <QDebug>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sstream>

using namespace fixture;

using Details = QVector<QPair<QString, QString>>;
using StreamWriter = std::function<void(QDebug)>;
using ValidityCheck = std::function<bool(const QByteArray &)>;
Q_DECLARE_METATYPE(StreamWriter)
Q_DECLARE_METATYPE(ValidityCheck)
Q_DECLARE_METATYPE(FW_Info)
Q_DECLARE_METATYPE(DeviceInfo)

namespace {

const QByteArray erasedUpperBytes("\xff\xff\xff", 3);
const QByteArray noExtraBytes(8, '\0');

QByteArray resourceBytes(const QString &name)
{
    QFile file(QStringLiteral(":resources/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray upperBytesOf(const ProductInfo &info)
{
    QByteArray bytes;
    bytes.append(char(info.byte1)).append(char(info.byte2)).append(char(info.byte3));
    return bytes;
}

QByteArray extraBytesOf(const OTP_Info &info)
{
    return QByteArray(reinterpret_cast<const char *>(info.extraBytes.data()), int(info.extraBytes.size()));
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

QString spaces(int count)
{
    return QString(count, QLatin1Char(' '));
}

FW_Info filledFwInfo(const Details &details)
{
    FW_Info info;
    info.product = ProductInfo(0xFFFFFF8C);
    info.name = QStringLiteral("Rexa-8");
    info.revision = QStringLiteral("D3");
    info.details = details;
    info.valid = true;
    return info;
}

DeviceInfo deviceInfo(bool valid, quint8 type, const QString &revision)
{
    DeviceInfo info;
    info.valid = valid;
    info.device_type = type;
    info.FW_revision = revision;
    return info;
}

void verifyCarriedBlock(const FW_Info &info)
{
    QVERIFY(info.valid);
    QCOMPARE(int(info.product.type), 140);
    QCOMPARE(upperBytesOf(info.product), erasedUpperBytes);
    QCOMPARE(info.name, QStringLiteral("Rexa-8"));
    QCOMPARE(info.revision, QStringLiteral("D3"));
    QStringList keys;
    for (const auto &pair : info.details)
        keys << pair.first;
    QCOMPARE(keys, (QStringList{"Build date", "Git commit", "Build number", "Compiler version"}));
}

} // namespace

class TestDevice : public QObject
{
    Q_OBJECT

private slots:
    void productWordDecodes_data();
    void productWordDecodes();
    void productTypeLookups_data();
    void productTypeLookups();
    void productTypeByCode_data();
    void productTypeByCode();
    void tableRowsAreFoundByIdAndCode();
    void productTypeOnStandardStream_data();
    void productTypeOnStandardStream();
    void debugStreamWritesItemsUnquoted_data();
    void debugStreamWritesItemsUnquoted();
    void defaultRecords();

    void parseOtpInfo_data();
    void parseOtpInfo();
    void otpInfoText_data();
    void otpInfoText();

    void parseFwInfo_data();
    void parseFwInfo();
    void readFwInfoString_data();
    void readFwInfoString();
    void fwInfoText_data();
    void fwInfoText();
    void deviceInfoText_data();
    void deviceInfoText();

    void readFiles_data();
    void readFiles();
    void carriedImageDecodes_data();
    void carriedImageDecodes();
    void desiredFwInfoReadsTheUnpackedImageOnce();

    void truncatedImages_data();
    void truncatedImages();
    void randomBytesKeepTheRecordsConsistent();
};

void TestDevice::productWordDecodes_data()
{
    QTest::addColumn<quint32>("word");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rawType");
    QTest::addColumn<QByteArray>("upperBytes");
    QTest::addColumn<QString>("text");

    QTest::addRow("carried family") << 0xFFFFFF8Cu << 140 << 140 << erasedUpperBytes << "ProductInfo: QUIL (140)";
    QTest::addRow("raw 0") << 0xFFFFFF00u << 0 << 0 << erasedUpperBytes << "ProductInfo: invalid (0)";
    QTest::addRow("raw 255") << 0xFFFFFFFFu << 255 << 255 << erasedUpperBytes << "ProductInfo: undefined (255)";
    QTest::addRow("raw 254") << 0xFFFFFFFEu << 254 << 254 << erasedUpperBytes
                             << "ProductInfo: unknown (254) [fe ff ff ff]";
    QTest::addRow("unlisted raw 1") << 0xFFFFFF01u << 254 << 1 << erasedUpperBytes
                                    << "ProductInfo: unknown (254) [01 ff ff ff]";
    QTest::addRow("unlisted raw 7") << 0xFFFFFF07u << 254 << 7 << erasedUpperBytes
                                    << "ProductInfo: unknown (254) [07 ff ff ff]";
    QTest::addRow("raw 35 stays unlisted") << 0xFFFFFF23u << 254 << 35 << erasedUpperBytes
                                           << "ProductInfo: unknown (254) [23 ff ff ff]";
    QTest::addRow("first upper byte set") << 0xFFFF018Cu << 140 << 140 << QByteArray("\x01\xff\xff", 3)
                                          << "ProductInfo: QUIL (140) [8c 01 ff ff]";
    QTest::addRow("last upper byte set") << 0x7FFFFF84u << 132 << 132 << QByteArray("\xff\xff\x7f", 3)
                                         << "ProductInfo: SAVU (132) [84 ff ff 7f]";
    QTest::addRow("lower-case hex") << 0xEFCDAB2Bu << 43 << 43 << QByteArray("\xab\xcd\xef", 3)
                                    << "ProductInfo: FAVR (43) [2b ab cd ef]";
    QTest::addRow("all zero") << 0u << 0 << 0 << QByteArray(3, '\0') << "ProductInfo: invalid (0) [00 00 00 00]";
}

void TestDevice::productWordDecodes()
{
    QFETCH(quint32, word);
    QFETCH(int, type);
    QFETCH(int, rawType);
    QFETCH(QByteArray, upperBytes);
    QFETCH(QString, text);

    const ProductInfo info(word);
    QCOMPARE(int(info.type), type);
    QCOMPARE(info.rawType, rawType);
    QCOMPARE(upperBytesOf(info), upperBytes);
    QCOMPARE(productInfoText(info), text);
}

void TestDevice::productTypeLookups_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("lookup");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("modelName");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<bool>("assigned");
    QTest::addColumn<bool>("known");

    QTest::addRow("invalid") << 0 << 0 << "invalid" << "N/A" << "N/A" << false << false;
    QTest::addRow("undefined") << 255 << 255 << "undefined" << "?" << "?" << false << false;
    QTest::addRow("unknown") << 254 << 254 << "unknown" << "unknown" << "unknown" << true << false;
    QTest::addRow("carried family") << 140 << 140 << "QUIL" << "Rexa-8 or Rexa-8 Plus"
                                    << "Kelvora Rexa-8 Plus & Rexa-8 series" << true << true;
    QTest::addRow("lowest listed") << 3 << 3 << "ORNA" << "Studio-7" << "Studio-7 Fluxsync" << true << true;
    QTest::addRow("unlisted 1") << 1 << -2 << "impossible type" << "" << "" << true << true;
    QTest::addRow("unlisted 35") << 35 << -2 << "impossible type" << "" << "" << true << true;
    QTest::addRow("unlisted 253") << 253 << -2 << "impossible type" << "" << "" << true << true;
}

void TestDevice::productTypeLookups()
{
    QFETCH(int, number);
    QFETCH(int, lookup);
    QFETCH(QString, code);
    QFETCH(QString, modelName);
    QFETCH(QString, displayName);
    QFETCH(bool, assigned);
    QFETCH(bool, known);

    const quint8 type = quint8(number);
    ProductInfo info;
    info.type = type;
    QCOMPARE(lookupProductType(type), lookup);
    QCOMPARE(productTypeCode(type), code);
    QCOMPARE(productModelName(info), modelName);
    QCOMPARE(productDisplayName(info), displayName);
    QCOMPARE(isAssignedProductType(type), assigned);
    QCOMPARE(isKnownProductType(type), known);
}

void TestDevice::productTypeByCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("type");

    QTest::addRow("empty") << "" << 0;
    QTest::addRow("carried family") << "QUIL" << 140;
    QTest::addRow("lower case") << "quil" << -2;
    QTest::addRow("mixed case") << "Quil" << -2;
    QTest::addRow("trailing space") << "QUIL " << -2;
    QTest::addRow("invalid row") << "invalid" << 0;
    QTest::addRow("undefined row") << "undefined" << 255;
    QTest::addRow("unknown row") << "unknown" << 254;
    QTest::addRow("fall-back text") << "impossible type" << -2;
}

void TestDevice::productTypeByCode()
{
    QFETCH(QString, code);
    QFETCH(int, type);
    QCOMPARE(::productTypeByCode(code), type);
}

void TestDevice::tableRowsAreFoundByIdAndCode()
{
    QSet<int> ids;
    for (const ProductTypeEntry &entry : productTypeTable) {
        QVERIFY2(!ids.contains(entry.id), qPrintable(entry.code));
        ids.insert(entry.id);
        ProductInfo info;
        info.type = entry.id;
        QCOMPARE(lookupProductType(entry.id), int(entry.id));
        QCOMPARE(::productTypeByCode(entry.code), int(entry.id));
        QCOMPARE(productTypeCode(entry.id), entry.code);
        QCOMPARE(productModelName(info), entry.modelName);
        QCOMPARE(productDisplayName(info), entry.displayName);
    }
    QCOMPARE(ids.size(), 10);
}

void TestDevice::productTypeOnStandardStream_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("output");

    QTest::addRow("listed") << 140 << QByteArray("QUIL");
    QTest::addRow("reserved") << 255 << QByteArray("undefined");
    QTest::addRow("unlisted") << 1 << QByteArray("impossible type");
}

void TestDevice::productTypeOnStandardStream()
{
    QFETCH(int, number);
    QFETCH(QByteArray, output);

    std::ostringstream out;
    out << ProductTypeNumber{quint8(number)} << '|';
    QCOMPARE(QByteArray::fromStdString(out.str()), output + '|');
}

void TestDevice::debugStreamWritesItemsUnquoted_data()
{
    QTest::addColumn<StreamWriter>("write");
    QTest::addColumn<QString>("item");

    QTest::addRow("product type number") << StreamWriter([](QDebug d) { d << ProductTypeNumber{140}; }) << "QUIL";
    QTest::addRow("plain quint8 stays a number") << StreamWriter([](QDebug d) { d << quint8(140); }) << "140";
    QTest::addRow("product info") << StreamWriter([](QDebug d) { d << ProductInfo(0xFFFF018C); })
                                  << "ProductInfo: QUIL (140) [8c 01 ff ff]";
    QTest::addRow("OTP info") << StreamWriter([](QDebug d) {
        OTP_Info info;
        info.product = ProductInfo(0xFFFFFF8C);
        info.valid = true;
        d << info;
    }) << "OTP info:\nMarker valid\nProduct: ProductInfo: QUIL (140)\n";
    QTest::addRow("FW info") << StreamWriter([](QDebug d) { d << filledFwInfo({}); })
                             << "FW info:\n  Type: ProductInfo: QUIL (140)\n  Name: Rexa-8\n  Rev.: D3\n  Details:";
    QTest::addRow("device info") << StreamWriter([](QDebug d) { d << DeviceInfo(); }) << "DeviceInfo:\nInvalid";
}

void TestDevice::debugStreamWritesItemsUnquoted()
{
    QFETCH(StreamWriter, write);
    QFETCH(QString, item);

    MessageCapture capture;
    {
        QDebug debug = qDebug();
        debug << "before";
        write(debug);
        debug << QStringLiteral("after");
    }
    QCOMPARE(capture.texts(QtDebugMsg), QStringList{"before " + item + " \"after\""});
}

void TestDevice::defaultRecords()
{
    const DeviceInfo device;
    QVERIFY(!device.valid);
    QVERIFY(device.FW_revision.isEmpty());
    QCOMPARE(int(device.device_type), 0);

    const OTP_Info &otp = device.otp;
    QVERIFY(!otp.valid);
    QVERIFY(!otp.blank);
    QCOMPARE(extraBytesOf(otp), noExtraBytes);
    for (const ProductInfo &product : {otp.product, device.fw.product}) {
        QCOMPARE(int(product.type), 0);
        QCOMPARE(product.rawType, 0);
        QCOMPARE(upperBytesOf(product), erasedUpperBytes);
    }

    const FW_Info &fw = device.fw;
    QVERIFY(!fw.valid);
    QVERIFY(fw.name.isEmpty());
    QVERIFY(fw.revision.isEmpty());
    QVERIFY(fw.details.isEmpty());
}

void TestDevice::parseOtpInfo_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rawType");
    QTest::addColumn<QByteArray>("upperBytes");
    QTest::addColumn<QByteArray>("extraBytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<QStringList>("infoLines");

    const QByteArray area = erased(512);
    const QByteArray quil = otpRecord(productWord(140));
    const QByteArray favr = otpRecord(productWord(43));
    const QString unknownLine = QStringLiteral("Unknown device type according to OTP info,  \"%1\"");
    const QStringList notUsedLine{"Device not used, has invalid info in its OTP info."};
    const auto noRecord = [&](const char *name, const QByteArray &image) {
        QTest::addRow("%s", name) << image << 0 << 0 << erasedUpperBytes << noExtraBytes << false << false
                                  << QStringList();
    };

    QTest::addRow("erased area") << area << 0 << 0 << erasedUpperBytes << noExtraBytes << false << true
                                 << QStringList();
    QTest::addRow("empty image") << QByteArray() << 0 << 0 << erasedUpperBytes << noExtraBytes << false << true
                                 << QStringList();
    QTest::addRow("known product at 0") << place(area, 0, quil) << 140 << 140 << erasedUpperBytes
                                        << someExtraBytes << true << false << QStringList();
    QTest::addRow("last of two records counts") << place(place(area, 16, quil), 48, favr) << 43 << 43
                                                << erasedUpperBytes << someExtraBytes << true << false
                                                << QStringList();
    QTest::addRow("record at 496") << place(area, 496, quil) << 140 << 140 << erasedUpperBytes << someExtraBytes
                                   << true << false << QStringList();
    QTest::addRow("record in a short image") << place(erased(16), 16, quil) << 140 << 140 << erasedUpperBytes
                                             << someExtraBytes << true << false << QStringList();
    QTest::addRow("upper bytes as read") << place(area, 0, otpRecord(productWord(140, 0xAB, 0xCD, 0xEF))) << 140
                                         << 140 << QByteArray("\xab\xcd\xef", 3) << someExtraBytes << true
                                         << false << QStringList();
    QTest::addRow("raw 35 read as 43") << place(area, 32, otpRecord(productWord(35))) << 43 << 43
                                       << erasedUpperBytes << someExtraBytes << true << false << QStringList();
    QTest::addRow("unlisted raw type") << place(area, 0, otpRecord(productWord(7))) << 0 << 7 << erasedUpperBytes
                                       << someExtraBytes << false << false
                                       << QStringList{unknownLine.arg("ProductInfo: unknown (254) [07 ff ff ff]")};
    QTest::addRow("unlisted raw type, upper bytes set")
        << place(area, 0, otpRecord(productWord(7, 1, 2, 3))) << 0 << 7 << QByteArray("\x01\x02\x03", 3)
        << someExtraBytes << false << false
        << QStringList{unknownLine.arg("ProductInfo: unknown (254) [07 01 02 03]")};
    QTest::addRow("raw type 254") << place(area, 0, otpRecord(productWord(254))) << 0 << 254 << erasedUpperBytes
                                  << someExtraBytes << false << false
                                  << QStringList{unknownLine.arg("ProductInfo: unknown (254) [fe ff ff ff]")};
    QTest::addRow("raw type 0") << place(area, 0, otpRecord(productWord(0))) << 0 << 0 << erasedUpperBytes
                                << someExtraBytes << false << false << notUsedLine;
    QTest::addRow("raw type 255") << place(area, 0, otpRecord(productWord(255))) << 255 << 255 << erasedUpperBytes
                                  << someExtraBytes << false << false << notUsedLine;
    QTest::addRow("marker alone in an erased area") << place(area, 64, otpMarker) << 255 << 255 << erasedUpperBytes
                                                    << erased(8) << false << false << notUsedLine;

    noRecord("misaligned last marker spoils an earlier record",
             place(area, 0, otpRecord(productWord(140), otpMarker + QByteArray(4, '\0'))));
    noRecord("misaligned marker after a record", place(place(area, 0, quil), 100, otpMarker));
    noRecord("aligned marker beyond 496", place(place(erased(544), 0, quil), 512, quil));
    noRecord("bytes without a marker", place(area, 100, QByteArray(1, '\0')));
    noRecord("zero-filled area", QByteArray(512, '\0'));
    noRecord("image ends after the marker", otpMarker);
    noRecord("image ends inside the product word", place(area, 0, quil).left(6));
    noRecord("record at 496 cut short", place(area, 496, quil).left(511));
}

void TestDevice::parseOtpInfo()
{
    QFETCH(QByteArray, image);
    QFETCH(int, type);
    QFETCH(int, rawType);
    QFETCH(QByteArray, upperBytes);
    QFETCH(QByteArray, extraBytes);
    QFETCH(bool, valid);
    QFETCH(bool, blank);
    QFETCH(QStringList, infoLines);

    MessageCapture capture;
    const OTP_Info info = ::parseOtpInfo(image);
    QCOMPARE(int(info.product.type), type);
    QCOMPARE(info.product.rawType, rawType);
    QCOMPARE(upperBytesOf(info.product), upperBytes);
    QCOMPARE(extraBytesOf(info), extraBytes);
    QCOMPARE(info.valid, valid);
    QCOMPARE(info.blank, blank);
    QCOMPARE(capture.texts(QtInfoMsg), infoLines);
    QCOMPARE(capture.texts().size(), infoLines.size());
}

void TestDevice::otpInfoText_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("text");

    const QByteArray area = erased(512);
    QTest::addRow("known product") << place(area, 0, otpRecord(productWord(140)))
                                   << "OTP info:\nMarker valid\nProduct: ProductInfo: QUIL (140)\n";
    QTest::addRow("raw 35") << place(area, 0, otpRecord(productWord(35)))
                            << "OTP info:\nMarker valid\nProduct: ProductInfo: FAVR (43)\n";
    QTest::addRow("blank") << area << "OTP info:\nMarker invalid\nProduct: ProductInfo: invalid (0)\n";
    QTest::addRow("unlisted type, upper bytes set")
        << place(area, 0, otpRecord(productWord(7, 1, 2, 3)))
        << "OTP info:\nMarker invalid\nProduct: ProductInfo: invalid (0) [07 01 02 03]\n";
    QTest::addRow("raw 255") << place(area, 0, otpRecord(productWord(255)))
                             << "OTP info:\nMarker invalid\nProduct: ProductInfo: undefined (255)\n";
}

void TestDevice::otpInfoText()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, text);

    MessageCapture capture;
    QCOMPARE(::otpInfoText(::parseOtpInfo(image)), text);
}

void TestDevice::parseFwInfo_data()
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
        QTest::addRow("%s", name) << image << false << "ProductInfo: invalid (0)" << "" << "" << Details()
                                  << lines;
    };

    QTest::addRow("block with four pairs")
        << place(flash, 428,
                 fwBlock(quil, "Rexa-8", "D3",
                         {{"Build date", "2026-11-27"}, {"Git commit", "9c41e7d"}, {"Build number", "1187"},
                          {"Compiler version", "gcc 12.2.1"}}))
        << true << quilText << "Rexa-8" << "D3"
        << Details{{"Build date", "2026-11-27"}, {"Git commit", "9c41e7d"}, {"Build number", "1187"},
                   {"Compiler version", "gcc 12.2.1"}}
        << QStringList();
    QTest::addRow("no pairs") << place(flash, 0, fwBlock(quil, "Rexa-8", "D3")) << true << quilText << "Rexa-8"
                              << "D3" << Details() << QStringList();
    QTest::addRow("image is the block") << fwBlock(quil, "Rexa-8", "D3", {{"k", "v"}}) << true << quilText
                                        << "Rexa-8" << "D3" << Details{{"k", "v"}} << QStringList();
    QTest::addRow("end marker at 1948") << place(flash, 1876, fwBlock(quil, "Rexa-8", "D3")) << true << quilText
                                        << "Rexa-8" << "D3" << Details() << QStringList();
    Pairs pairs;
    Details details;
    for (int i = 1; i <= 29; ++i) {
        const QByteArray key = "key " + QByteArray::number(i);
        const QByteArray value = "value " + QByteArray::number(i);
        pairs.append({key, value});
        details.append({QString::fromLatin1(key), QString::fromLatin1(value)});
    }
    QTest::addRow("29 pairs up to 1948") << place(flash, 20, fwBlock(quil, "Rexa-8", "D3", pairs)) << true
                                         << quilText << "Rexa-8" << "D3" << details << QStringList();
    QTest::addRow("empty value ends the pairs")
        << place(flash, 0, fwBlock(quil, "Rexa-8", "D3", {{"a", "1"}, {"b", ""}, {"c", "3"}})) << true << quilText
        << "Rexa-8" << "D3" << Details{{"a", "1"}} << QStringList();
    QTest::addRow("empty first key") << place(flash, 0, fwBlock(quil, "Rexa-8", "D3", {{"", "1"}, {"b", "2"}}))
                                     << true << quilText << "Rexa-8" << "D3" << Details() << QStringList();
    QTest::addRow("empty name and revision") << place(flash, 0, fwBlock(quil, "", "")) << true << quilText << ""
                                             << "" << Details() << QStringList();
    QTest::addRow("name of 31 bytes") << place(flash, 0, fwBlock(quil, QByteArray(31, 'N'), "D3")) << true
                                      << quilText << QString(31, QLatin1Char('N')) << "D3" << Details()
                                      << QStringList();
    QTest::addRow("name of 32 bytes") << place(flash, 0, fwBlock(quil, QByteArray(32, 'N'), "D3")) << true
                                      << quilText << "" << "D3" << Details() << QStringList();
    QTest::addRow("UTF-8 texts") << place(flash, 0, fwBlock(quil, "Gr\xc3\xb6\xc3\x9f" "e", "\xc3\x84" "1",
                                                            {{"Schl\xc3\xbcssel", "\xe2\x82\xac"}}))
                                 << true << quilText << utf8("Gr\xc3\xb6\xc3\x9f" "e") << utf8("\xc3\x84" "1")
                                 << Details{{utf8("Schl\xc3\xbcssel"), utf8("\xe2\x82\xac")}} << QStringList();
    QTest::addRow("first markers count")
        << place(place(flash, 0, fwBlock(quil, "first", "A")), 400, fwBlock(productWord(43), "second", "B"))
        << true << quilText << "first" << "A" << Details() << QStringList();
    QTest::addRow("unlisted product type") << place(flash, 0, fwBlock(productWord(7, 1, 2, 3), "Rexa-8", "D3"))
                                           << true << "ProductInfo: unknown (254) [07 01 02 03]" << "Rexa-8"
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

void TestDevice::parseFwInfo()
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

void TestDevice::readFwInfoString_data()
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
    QTest::addRow("UTF-8") << stringField("Gr\xc3\xb6\xc3\x9f" "e") << 0 << utf8("Gr\xc3\xb6\xc3\x9f" "e");
}

void TestDevice::readFwInfoString()
{
    QFETCH(QByteArray, image);
    QFETCH(int, offset);
    QFETCH(QString, text);
    QCOMPARE(::readFwInfoString(image, offset), text);
}

void TestDevice::fwInfoText_data()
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
                                  << head + "\n    Build date" + spaces(21) + ": 1187" + spaces(27)
                                         + "\n    Git commit" + spaces(21) + ": 9c41e7d" + spaces(24);
    QTest::addRow("31 characters unpadded") << filledFwInfo({{key31, value31}})
                                            << head + "\n    " + key31 + ": " + value31;
    QTest::addRow("UTF-8 padded by characters")
        << filledFwInfo({{utf8("Gr\xc3\xb6\xc3\x9f" "e"), utf8("\xe2\x82\xac")}})
        << head + "\n    " + utf8("Gr\xc3\xb6\xc3\x9f" "e") + spaces(26) + ": " + utf8("\xe2\x82\xac") + spaces(30);
}

void TestDevice::fwInfoText()
{
    QFETCH(FW_Info, info);
    QFETCH(QString, text);
    QCOMPARE(::fwInfoText(info), text);
}

void TestDevice::deviceInfoText_data()
{
    QTest::addColumn<DeviceInfo>("info");
    QTest::addColumn<QString>("text");

    QTest::addRow("default") << DeviceInfo() << "DeviceInfo:\nInvalid";
    QTest::addRow("invalid with fields") << deviceInfo(false, 140, "D3") << "DeviceInfo:\nInvalid";
    QTest::addRow("no revision") << deviceInfo(true, 140, "")
                                 << "DeviceInfo:\n\tDevice type:\t140\n\tFW_revision:\t\n";
    QTest::addRow("filled") << deviceInfo(true, 43, "D3") << "DeviceInfo:\n\tDevice type:\t43\n\tFW_revision:\tD3\n";
}

void TestDevice::deviceInfoText()
{
    QFETCH(DeviceInfo, info);
    QFETCH(QString, text);
    QCOMPARE(::deviceInfoText(info), text);
}

void TestDevice::readFiles_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");

    QTest::addRow("missing file") << false << QByteArray();
    QTest::addRow("empty file") << true << QByteArray();
    QTest::addRow("OTP area with a record") << true << place(erased(512), 32, otpRecord(productWord(140)));
    QTest::addRow("OTP area with an unlisted type") << true << place(erased(512), 0, otpRecord(productWord(7)));
    QTest::addRow("carried firmware") << true << resourceBytes("firmware.bin");
}

void TestDevice::readFiles()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("uploaded.bin"));
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }

    MessageCapture capture;
    const OTP_Info otp = readOtpInfoFile(path);
    const FW_Info fw = readFwInfoFile(path);
    const QStringList fileLines = capture.texts();
    if (!exists) {
        QVERIFY(!otp.blank);
        QCOMPARE(::otpInfoText(otp), ::otpInfoText(OTP_Info()));
        QCOMPARE(::fwInfoText(fw), ::fwInfoText(FW_Info()));
        QVERIFY(fileLines.isEmpty());
        return;
    }
    capture.clear();
    const OTP_Info parsedOtp = ::parseOtpInfo(content);
    const FW_Info parsedFw = ::parseFwInfo(content);
    QCOMPARE(otp.blank, parsedOtp.blank);
    QCOMPARE(extraBytesOf(otp), extraBytesOf(parsedOtp));
    QCOMPARE(::otpInfoText(otp), ::otpInfoText(parsedOtp));
    QCOMPARE(fw.details, parsedFw.details);
    QCOMPARE(::fwInfoText(fw), ::fwInfoText(parsedFw));
    QCOMPARE(fileLines, capture.texts());
}

void TestDevice::carriedImageDecodes_data()
{
    QTest::addColumn<QByteArray>("image");

    const QByteArray carried = resourceBytes("firmware.bin");
    QTest::addRow("whole image") << carried;
    QTest::addRow("first 2048 bytes, as read from a device") << carried.left(2048);
}

void TestDevice::carriedImageDecodes()
{
    QFETCH(QByteArray, image);
    MessageCapture capture;
    verifyCarriedBlock(::parseFwInfo(image));
    QVERIFY(capture.texts().isEmpty());
}

void TestDevice::desiredFwInfoReadsTheUnpackedImageOnce()
{
    QVERIFY(extractWorkFiles({FirmwareBin}, false));
    MessageCapture capture;
    const FW_Info &first = desiredFwInfo();
    QVERIFY(QFile::remove(workFilePath(FirmwareBin)));
    const FW_Info &second = desiredFwInfo();

    QCOMPARE(&second, &first);
    verifyCarriedBlock(second);
    QCOMPARE(capture.texts(QtDebugMsg),
             QStringList{"Reading desired FW_Info from  \"" + workFilePath(FirmwareBin) + "\""});
    QCOMPARE(capture.texts().size(), 1);
}

void TestDevice::truncatedImages_data()
{
    QTest::addColumn<ValidityCheck>("decodesValid");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("validFrom");

    const ValidityCheck otp = [](const QByteArray &image) { return ::parseOtpInfo(image).valid; };
    const ValidityCheck fw = [](const QByteArray &image) { return ::parseFwInfo(image).valid; };
    const QByteArray carried = resourceBytes("firmware.bin").left(2048);
    const QByteArray quil = otpRecord(productWord(140));

    QTest::addRow("carried firmware block") << fw << carried << carried.indexOf(endMarker) + 4;
    QTest::addRow("OTP record at 0") << otp << place(erased(512), 0, quil) << 16;
    QTest::addRow("OTP record at 496") << otp << place(erased(512), 496, quil) << 512;
}

void TestDevice::truncatedImages()
{
    QFETCH(ValidityCheck, decodesValid);
    QFETCH(QByteArray, image);
    QFETCH(int, validFrom);

    QVERIFY(validFrom > 4 && validFrom <= image.size());
    MessageCapture capture;
    for (int length = 0; length <= image.size(); ++length) {
        // A detached copy, so that the sanitizer sees reads past the cut.
        const QByteArray cut(image.constData(), length);
        QVERIFY2(decodesValid(cut) == (length >= validFrom), qPrintable(QString::number(length)));
    }
}

// Random images, some with markers planted where a decoder looks for them, must still
// give records whose flags and fields agree.
void TestDevice::randomBytesKeepTheRecordsConsistent()
{
    QRandomGenerator random(0x4B454C56);
    MessageCapture capture;
    int validOtp = 0;
    int validFw = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray image(random.bounded(2200), '\0');
        for (char &byte : image)
            byte = char(random.bounded(256));
        if (random.bounded(2)) {
            const int offset = 16 * random.bounded(40);
            const quint8 type = random.bounded(2) ? 140 : quint8(random.bounded(256));
            image = place(image, offset, otpRecord(productWord(type))).left(image.size());
        }
        if (random.bounded(2)) {
            const int begin = random.bounded(1960);
            const int end = begin + 72 + 64 * random.bounded(30) + (random.bounded(4) ? 0 : random.bounded(64));
            image = place(place(image, begin, beginMarker), end, endMarker).left(image.size());
        }

        const OTP_Info otp = ::parseOtpInfo(image);
        QVERIFY(!otp.valid || (isKnownProductType(otp.product.type) && !otp.blank));
        QVERIFY(!otp.blank || (!otp.valid && otp.product.type == 0));
        QVERIFY(otp.valid || otp.product.type == 0 || otp.product.type == 255);
        validOtp += otp.valid;

        const FW_Info fw = ::parseFwInfo(image);
        if (fw.valid) {
            QVERIFY(fw.details.size() <= 29);
            QVERIFY(fw.name.size() <= 31 && fw.revision.size() <= 31);
            for (const auto &pair : fw.details)
                QVERIFY(!pair.first.isEmpty() && !pair.second.isEmpty());
            ++validFw;
        } else {
            QVERIFY(fw.product.type == 0 && fw.name.isEmpty() && fw.revision.isEmpty() && fw.details.isEmpty());
        }
    }
    QVERIFY(validOtp > 0);
    QVERIFY(validFw > 0);
}

QTEST_GUILESS_MAIN(TestDevice)
#include "test_device.moc"
