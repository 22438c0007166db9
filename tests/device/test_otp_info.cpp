#include "device/otpinfo.h"

#include "imagefixtures.h"
#include "messagecapture.h"
#include "recordchecks.h"

#include <QtTest>

using namespace checks;
using namespace fixture;

class TestOtpInfo : public QObject
{
    Q_OBJECT

private slots:
    void parseOtpInfo_data();
    void parseOtpInfo();
    void otpInfoText_data();
    void otpInfoText();
};

void TestOtpInfo::parseOtpInfo_data()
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
    QTest::addRow("known product at 0") << place(area, 0, quil) << 140 << 140 << erasedUpperBytes << someExtraBytes
                                        << true << false << QStringList();
    QTest::addRow("last of two records counts") << place(place(area, 16, quil), 48, favr) << 43 << 43
                                                << erasedUpperBytes << someExtraBytes << true << false << QStringList();
    QTest::addRow("record at 496") << place(area, 496, quil) << 140 << 140 << erasedUpperBytes << someExtraBytes << true
                                   << false << QStringList();
    QTest::addRow("record in a short image") << place(erased(16), 16, quil) << 140 << 140 << erasedUpperBytes
                                             << someExtraBytes << true << false << QStringList();
    QTest::addRow("upper bytes as read") << place(area, 0, otpRecord(productWord(140, 0xAB, 0xCD, 0xEF))) << 140 << 140
                                         << QByteArray("\xab\xcd\xef", 3) << someExtraBytes << true << false
                                         << QStringList();
    QTest::addRow("raw 35 read as 43") << place(area, 32, otpRecord(productWord(35))) << 43 << 43 << erasedUpperBytes
                                       << someExtraBytes << true << false << QStringList();
    QTest::addRow("unlisted raw type") << place(area, 0, otpRecord(productWord(7))) << 0 << 7 << erasedUpperBytes
                                       << someExtraBytes << false << false
                                       << QStringList{unknownLine.arg("ProductInfo: unknown (254) [07 ff ff ff]")};
    QTest::addRow("unlisted raw type, upper bytes set")
        << place(area, 0, otpRecord(productWord(7, 1, 2, 3))) << 0 << 7 << QByteArray("\x01\x02\x03", 3)
        << someExtraBytes << false << false << QStringList{unknownLine.arg("ProductInfo: unknown (254) [07 01 02 03]")};
    QTest::addRow("raw type 254") << place(area, 0, otpRecord(productWord(254))) << 0 << 254 << erasedUpperBytes
                                  << someExtraBytes << false << false
                                  << QStringList{unknownLine.arg("ProductInfo: unknown (254) [fe ff ff ff]")};
    QTest::addRow("raw type 0") << place(area, 0, otpRecord(productWord(0))) << 0 << 0 << erasedUpperBytes
                                << someExtraBytes << false << false << notUsedLine;
    QTest::addRow("raw type 255") << place(area, 0, otpRecord(productWord(255))) << 255 << 255 << erasedUpperBytes
                                  << someExtraBytes << false << false << notUsedLine;
    QTest::addRow("marker alone in an erased area")
        << place(area, 64, otpMarker) << 255 << 255 << erasedUpperBytes << erased(8) << false << false << notUsedLine;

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

void TestOtpInfo::parseOtpInfo()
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

void TestOtpInfo::otpInfoText_data()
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

void TestOtpInfo::otpInfoText()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, text);

    MessageCapture capture;
    QCOMPARE(::otpInfoText(::parseOtpInfo(image)), text);
}

QTEST_GUILESS_MAIN(TestOtpInfo)

#include "test_otp_info.moc"
