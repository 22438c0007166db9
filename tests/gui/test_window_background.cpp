#include "gui/windowbackground.h"

#include "pageresidency.h"

#include <QFile>
#include <QImage>
#include <QResource>
#include <QTest>

namespace {

const QString picturePath = QStringLiteral("://resources/background.jpg");

// The mean over all pixels of the colour channels' differences, summed, between the
// picture shown and the whole picture smoothly scaled. Resampled differently, a hard edge
// may move by a pixel, so single pixels can differ widely where the whole does not.
double meanDifference(const QImage &shown, const QImage &expected)
{
    qint64 sum = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb seen = shown.pixel(x, y);
            const QRgb wanted = expected.pixel(x, y);
            sum += qAbs(qRed(seen) - qRed(wanted)) + qAbs(qGreen(seen) - qGreen(wanted))
                   + qAbs(qBlue(seen) - qBlue(wanted));
        }
    }
    return double(sum) / (shown.width() * shown.height());
}

#ifdef Q_OS_LINUX
struct Bytes
{
    const void *data;
    qint64 size;
};

// The bytes `name` stands for: a carried file's, or a library's code, as the kernel lists the
// mappings of this process.
QList<Bytes> bytesOf(const QString &name)
{
    if (name.startsWith(QLatin1Char(':'))) {
        const QResource resource(name);
        return {{resource.data(), resource.size()}};
    }
    QList<Bytes> code;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return code;
    // "start-end perms offset device inode path"
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || !fields[1].contains('x'))
            continue;
        const QString fileName = QString::fromLocal8Bit(fields[5]).section(QLatin1Char('/'), -1);
        if (fileName != name && !fileName.startsWith(name + QLatin1Char('.')))
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        const quintptr start = range[0].toULongLong(nullptr, 16);
        code.append({reinterpret_cast<const void *>(start), qint64(range[1].toULongLong(nullptr, 16) - start)});
    }
    return code;
}

int mappedPagesOf(const QList<Bytes> &bytes)
{
    int pages = 0;
    for (const Bytes &part : bytes)
        pages += mappedPagesWithin(part.data, part.size);
    return pages;
}
#endif

} // namespace

class TestWindowBackground : public QObject
{
    Q_OBJECT

private slots:
    void pictureAtTheWindowsSize_data();
    void pictureAtTheWindowsSize();
    void copyIsGivenBackWhenNotPainted();
    void decodersPagesAreGivenBack_data();
    void decodersPagesAreGivenBack();
};

void TestWindowBackground::pictureAtTheWindowsSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    // The carried picture is twice the window at 96 DPI.
    QTest::addRow("a half, decoded so") << QSize(665, 517) << 1.0;
    QTest::addRow("120 DPI, no shrink while decoding") << QSize(831, 646) << 1.0;
    QTest::addRow("a device pixel ratio of 2") << QSize(665, 517) << 2.0;
    QTest::addRow("larger than the picture") << QSize(1600, 1200) << 1.0;
    QTest::addRow("an eighth and a little more") << QSize(160, 120) << 1.0;
    QTest::addRow("narrow and tall") << QSize(100, 900) << 1.0;
}

void TestWindowBackground::pictureAtTheWindowsSize()
{
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);

    WindowBackground background(picturePath, 60000);
    const QPixmap &shown = background.scaledTo(size, ratio);

    QCOMPARE(shown.size(), size * ratio);
    QCOMPARE(shown.devicePixelRatio(), ratio);
    const QImage expected = QImage(picturePath)
                                .scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    const double difference = meanDifference(shown.toImage().convertToFormat(QImage::Format_RGB32), expected);
    QVERIFY2(difference <= 6, qPrintable(QString::number(difference)));
}

void TestWindowBackground::copyIsGivenBackWhenNotPainted()
{
    WindowBackground background(picturePath, 50);
    int givenBack = 0;
    background.whenGivenBack([&givenBack] { ++givenBack; });
    const QImage first = background.scaledTo(QSize(665, 517), 1.0).toImage();
    QVERIFY(background.holdsCopy());
    // Painted again within the time, it stays.
    QTest::qWait(30);
    background.scaledTo(QSize(665, 517), 1.0);
    QTest::qWait(30);
    QVERIFY(background.holdsCopy());
    QCOMPARE(givenBack, 0);

    QTRY_VERIFY_WITH_TIMEOUT(!background.holdsCopy(), 5000);
    QCOMPARE(givenBack, 1);
    QCOMPARE(background.scaledTo(QSize(665, 517), 1.0).toImage(), first);
    QVERIFY(background.holdsCopy());
}

// What only the decoder needs is given back once it has decoded, and read again by the
// next decode, which draws the same picture.
void TestWindowBackground::decodersPagesAreGivenBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("the JPEG library's code") << QStringLiteral("libjpeg.so");
    QTest::addRow("Qt's JPEG plugin's code") << QStringLiteral("libqjpeg.so");
    QTest::addRow("the carried picture") << picturePath;
}

void TestWindowBackground::decodersPagesAreGivenBack()
{
#ifndef Q_OS_LINUX
    QSKIP("The program gives pages back on Linux only");
#else
    QFETCH(QString, name);
    WindowBackground background(picturePath, 60000);
    const QImage first = background.scaledTo(QSize(665, 517), 1.0).toImage();

    const QList<Bytes> bytes = bytesOf(name);
    QVERIFY2(!bytes.isEmpty(), qPrintable(name + QStringLiteral(" is not mapped")));
    qint64 size = 0;
    for (const Bytes &part : bytes)
        size += part.size;
    QVERIFY(size > 4 * ::sysconf(_SC_PAGESIZE));
    QCOMPARE(mappedPagesOf(bytes), 0);

    WindowBackground again(picturePath, 60000);
    QCOMPARE(again.scaledTo(QSize(665, 517), 1.0).toImage(), first);
    QCOMPARE(mappedPagesOf(bytes), 0);
#endif
}

QTEST_MAIN(TestWindowBackground)
#include "test_window_background.moc"
