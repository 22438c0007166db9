#include "base/workfiles.h"
#include "device/fwinfo.h"
#include "device/otpinfo.h"

#include "imagefixtures.h"
#include "messagecapture.h"
#include "recordchecks.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace checks;
using namespace fixture;

using ValidityCheck = std::function<bool(const QByteArray &)>;
Q_DECLARE_METATYPE(ValidityCheck)

namespace {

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

class TestDeviceImages : public QObject
{
    Q_OBJECT

private slots:
    void readFiles_data();
    void readFiles();
    void carriedImageDecodes_data();
    void carriedImageDecodes();
    void desiredFwInfoReadsTheUnpackedImageOnce();
    void truncatedImages_data();
    void truncatedImages();
    void randomBytesKeepTheRecordsConsistent();
};

void TestDeviceImages::readFiles_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");

    QTest::addRow("missing file") << false << QByteArray();
    QTest::addRow("empty file") << true << QByteArray();
    QTest::addRow("OTP area with a record") << true << place(erased(512), 32, otpRecord(productWord(140)));
    QTest::addRow("OTP area with an unlisted type") << true << place(erased(512), 0, otpRecord(productWord(7)));
    QTest::addRow("carried firmware") << true << resourceBytes("firmware.bin");
}

void TestDeviceImages::readFiles()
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

void TestDeviceImages::carriedImageDecodes_data()
{
    QTest::addColumn<QByteArray>("image");

    const QByteArray carried = resourceBytes("firmware.bin");
    QTest::addRow("whole image") << carried;
    QTest::addRow("first 2048 bytes, as read from a device") << carried.left(2048);
}

void TestDeviceImages::carriedImageDecodes()
{
    QFETCH(QByteArray, image);
    MessageCapture capture;
    verifyCarriedBlock(::parseFwInfo(image));
    QVERIFY(capture.texts().isEmpty());
}

void TestDeviceImages::desiredFwInfoReadsTheUnpackedImageOnce()
{
    QVERIFY(extractWorkFiles({FirmwareBin}, false));
    MessageCapture capture;
    const FW_Info &first = desiredFwInfo();
    // Copied from a read-only resource, the file is read-only, which Windows will not delete.
    const QString unpacked = workFilePath(FirmwareBin);
    QVERIFY(QFile::setPermissions(unpacked, QFile::permissions(unpacked) | QFileDevice::WriteUser));
    QVERIFY(QFile::remove(unpacked));
    const FW_Info &second = desiredFwInfo();

    QCOMPARE(&second, &first);
    verifyCarriedBlock(second);
    QCOMPARE(capture.texts(QtDebugMsg),
             QStringList{"Reading desired FW_Info from  \"" + workFilePath(FirmwareBin) + "\""});
    QCOMPARE(capture.texts().size(), 1);
}

void TestDeviceImages::truncatedImages_data()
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

void TestDeviceImages::truncatedImages()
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
void TestDeviceImages::randomBytesKeepTheRecordsConsistent()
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

QTEST_GUILESS_MAIN(TestDeviceImages)

#include "test_device_images.moc"
