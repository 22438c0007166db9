#include "device/deviceinfo.h"
#include "device/producttypes.h"

#include "messagecapture.h"
#include "recordchecks.h"

#include <QDebug>
#include <QSet>
#include <QtTest>

#include <functional>
#include <sstream>

using namespace checks;

using StreamWriter = std::function<void(QDebug)>;
Q_DECLARE_METATYPE(StreamWriter)

class TestProductTypes : public QObject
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
};

void TestProductTypes::productWordDecodes_data()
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
    QTest::addRow("raw 35 stays unlisted")
        << 0xFFFFFF23u << 254 << 35 << erasedUpperBytes << "ProductInfo: unknown (254) [23 ff ff ff]";
    QTest::addRow("first upper byte set")
        << 0xFFFF018Cu << 140 << 140 << QByteArray("\x01\xff\xff", 3) << "ProductInfo: QUIL (140) [8c 01 ff ff]";
    QTest::addRow("last upper byte set") << 0x7FFFFF84u << 132 << 132 << QByteArray("\xff\xff\x7f", 3)
                                         << "ProductInfo: SAVU (132) [84 ff ff 7f]";
    QTest::addRow("lower-case hex") << 0xEFCDAB2Bu << 43 << 43 << QByteArray("\xab\xcd\xef", 3)
                                    << "ProductInfo: FAVR (43) [2b ab cd ef]";
    QTest::addRow("all zero") << 0u << 0 << 0 << QByteArray(3, '\0') << "ProductInfo: invalid (0) [00 00 00 00]";
}

void TestProductTypes::productWordDecodes()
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

void TestProductTypes::productTypeLookups_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("lookup");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("modelName");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<bool>("assigned");
    QTest::addColumn<bool>("known");

    QTest::addRow("invalid") << 0 << 0 << "invalid"
                             << "N/A"
                             << "N/A" << false << false;
    QTest::addRow("undefined") << 255 << 255 << "undefined"
                               << "?"
                               << "?" << false << false;
    QTest::addRow("unknown") << 254 << 254 << "unknown"
                             << "unknown"
                             << "unknown" << true << false;
    QTest::addRow("carried family") << 140 << 140 << "QUIL"
                                    << "Rexa-8 or Rexa-8 Plus"
                                    << "Kelvora Rexa-8 Plus & Rexa-8 series" << true << true;
    QTest::addRow("lowest listed") << 3 << 3 << "ORNA"
                                   << "Studio-7"
                                   << "Studio-7 Fluxsync" << true << true;
    QTest::addRow("unlisted 1") << 1 << -2 << "impossible type"
                                << ""
                                << "" << true << true;
    QTest::addRow("unlisted 35") << 35 << -2 << "impossible type"
                                 << ""
                                 << "" << true << true;
    QTest::addRow("unlisted 253") << 253 << -2 << "impossible type"
                                  << ""
                                  << "" << true << true;
}

void TestProductTypes::productTypeLookups()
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

void TestProductTypes::productTypeByCode_data()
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

void TestProductTypes::productTypeByCode()
{
    QFETCH(QString, code);
    QFETCH(int, type);
    QCOMPARE(::productTypeByCode(code), type);
}

void TestProductTypes::tableRowsAreFoundByIdAndCode()
{
    QSet<int> ids;
    for (const ProductTypeEntry &entry : productTypeTable) {
        QVERIFY2(!ids.contains(entry.id), entry.code);
        ids.insert(entry.id);
        ProductInfo info;
        info.type = entry.id;
        QCOMPARE(lookupProductType(entry.id), int(entry.id));
        QCOMPARE(::productTypeByCode(QString::fromUtf8(entry.code)), int(entry.id));
        QCOMPARE(productTypeCode(entry.id), QString::fromUtf8(entry.code));
        QCOMPARE(productModelName(info), QString::fromUtf8(entry.modelName));
        QCOMPARE(productDisplayName(info), QString::fromUtf8(entry.displayName));
    }
    // The reserved rows that lookups fall back on.
    for (const int reserved : {0, 254, 255})
        QVERIFY2(ids.contains(reserved), qPrintable(QString::number(reserved)));
}

void TestProductTypes::productTypeOnStandardStream_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("output");

    QTest::addRow("listed") << 140 << QByteArray("QUIL");
    QTest::addRow("reserved") << 255 << QByteArray("undefined");
    QTest::addRow("unlisted") << 1 << QByteArray("impossible type");
}

void TestProductTypes::productTypeOnStandardStream()
{
    QFETCH(int, number);
    QFETCH(QByteArray, output);

    std::ostringstream out;
    out << ProductTypeNumber{quint8(number)} << '|';
    QCOMPARE(QByteArray::fromStdString(out.str()), output + '|');
}

void TestProductTypes::debugStreamWritesItemsUnquoted_data()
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

void TestProductTypes::debugStreamWritesItemsUnquoted()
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

void TestProductTypes::defaultRecords()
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

QTEST_GUILESS_MAIN(TestProductTypes)

#include "test_product_types.moc"
