#include "dfu/dfuprogress.h"

#include <QtTest>

namespace {

// Drawings as dfu-util 0.11 prints them for the STM32 bootloader, and as the simulator
// draws them: label, tab, a bar of 25 columns, percentage, byte count.
QByteArray drawing(const char *label, int percent, qint64 bytes)
{
    const int columns = percent / 4;
    return QStringLiteral("\r%1\t[%2%3] %4% %5 bytes")
        .arg(QLatin1String(label))
        .arg(QString(columns, QLatin1Char('=')))
        .arg(QString(25 - columns, QLatin1Char(' ')))
        .arg(percent, 3)
        .arg(bytes, 12)
        .toLatin1();
}

QByteArray phaseDone(const char *label)
{
    return QByteArray("\n") + label + " done.\n";
}

const char opening[] = "Opening DFU capable USB device...\n"
                       "Device ID 0483:df11\n"
                       "Device DFU version 011a\n"
                       "Claiming USB DFU Interface...\n"
                       "Setting Alternate Interface #0 ...\n"
                       "Determining device status...\n"
                       "DFU state(2) = dfuIDLE, status(0) = No error condition is present\n"
                       "DFU mode device DFU version 011a\n"
                       "Device returned transfer size 2048\n"
                       "DfuSe interface name: \"Internal Flash  \"\n";

QString text(const DfuProgress &step)
{
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(dfuPhaseName(step.phase))).arg(step.percent).arg(step.bytes);
}

QStringList readInPieces(const QList<QByteArray> &pieces)
{
    QStringList steps;
    DfuProgressReader reader([&steps](const DfuProgress &step) { steps << text(step); });
    for (const QByteArray &piece : pieces)
        reader.feed(piece);
    return steps;
}

} // namespace

class TestDfuProgress : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
};

void TestDfuProgress::read_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("steps");

    QTest::addRow("download of a DfuSe element")
        << QByteArray(opening) + "Downloading element to address = 0x08000000, size = 262144\n"
               + drawing("Erase   ", 0, 0) + drawing("Erase   ", 4, 12288) + drawing("Erase   ", 18, 49152)
               + drawing("Erase   ", 100, 262144) + phaseDone("Erase   ") + drawing("Download", 0, 0)
               + drawing("Download", 37, 98304) + drawing("Download", 100, 262144) + phaseDone("Download")
               + "File downloaded successfully\nSubmitting leave request...\nTransitioning to dfuMANIFEST state\n"
        << QStringList{"Erase 0 0",    "Erase 4 12288",     "Erase 18 49152",     "Erase 100 262144",
                       "Download 0 0", "Download 37 98304", "Download 100 262144"};
    QTest::addRow("verbatim end of an erase")
        << QByteArray("\rErase   \t[======================== ]  96%       251904 bytes"
                      "\rErase   \t[=========================] 100%       262144 bytes\nErase    done.\n"
                      "\rDownload\t[                         ]   0%            0 bytes")
        << QStringList{"Erase 96 251904", "Erase 100 262144", "Download 0 0"};
    QTest::addRow("upload") << QByteArray(opening) + "Copying data from DFU device to PC\n" + drawing("Upload", 0, 0)
                                   + drawing("Upload", 56, 147456) + drawing("Upload", 100, 262144)
                                   + phaseDone("Upload")
                            << QStringList{"Upload 0 0", "Upload 56 147456", "Upload 100 262144"};
    QTest::addRow("Windows line ends") << drawing("Upload", 10, 2048) + QByteArray("\r\nUpload done.\r\n")
                                       << QStringList{"Upload 10 2048"};
    QTest::addRow("warning line between drawings")
        << drawing("Download", 8, 22528) + "\ndfu-util: Warning: Invalid DFU suffix signature\n"
               + drawing("Download", 12, 32768)
        << QStringList{"Download 8 22528", "Download 12 32768"};
    QTest::addRow("same drawing twice reported once")
        << drawing("Erase   ", 40, 106496) + drawing("Erase   ", 40, 106496) << QStringList{"Erase 40 106496"};
    QTest::addRow("repeated percentage with more bytes")
        << drawing("Erase   ", 16, 43008) + drawing("Erase   ", 16, 45056)
        << QStringList{"Erase 16 43008", "Erase 16 45056"};
    QTest::addRow("lower percentage in the same phase ignored")
        << drawing("Download", 50, 131072) + drawing("Download", 20, 53248) + drawing("Download", 60, 157696)
        << QStringList{"Download 50 131072", "Download 60 157696"};
    QTest::addRow("new phase starts from zero") << drawing("Erase   ", 100, 262144) + drawing("Download", 0, 0)
                                                << QStringList{"Erase 100 262144", "Download 0 0"};
    QTest::addRow("truncated drawing at the end") << drawing("Download", 37, 98304).left(50) << QStringList{};
    QTest::addRow("truncated drawing followed by another")
        << drawing("Download", 37, 98304).left(30) + drawing("Download", 41, 108544)
        << QStringList{"Download 41 108544"};
    QTest::addRow("percentage above 100") << drawing("Upload", 101, 2048) << QStringList{};
    QTest::addRow("bar of the wrong width") << QByteArray("\rUpload\t[====] 16% 2048 bytes\n") << QStringList{};
    QTest::addRow("leading zero") << QByteArray("\rUpload\t[                         ] 010%  2048 bytes\n")
                                  << QStringList{};
    QTest::addRow("unknown label") << QByteArray("\rVerify\t[                         ]  10%  2048 bytes\n")
                                   << QStringList{};
    QTest::addRow("drawing inside a longer line")
        << QByteArray("dfu-util: ") + drawing("Upload", 10, 2048).mid(1) + "\n"
        << QStringList{};
    QTest::addRow("overlong line") << QByteArray(4000, '=') + drawing("Upload", 10, 2048).mid(1) << QStringList{};
    static const char garbage[] = "\r\x01\xff[]%% bytes\r\n\0 bytes\rErase\t[";
    QTest::addRow("garbage") << QByteArray(garbage, sizeof(garbage) - 1) << QStringList{};
    QTest::addRow("listing output") << QByteArray(opening) << QStringList{};
}

// Output comes in pieces of whatever size the pipe hands over, so every way of cutting it
// in two, and byte by byte, must read the same.
void TestDfuProgress::read()
{
    QFETCH(QByteArray, output);
    QFETCH(QStringList, steps);

    QCOMPARE(readInPieces({output}), steps);
    for (int cut = 1; cut < output.size(); ++cut) {
        const QStringList read = readInPieces({output.left(cut), output.mid(cut)});
        if (read != steps)
            QFAIL(qPrintable(QStringLiteral("cut at byte %1: %2").arg(cut).arg(read.join(QLatin1String(", ")))));
    }
    QList<QByteArray> bytes;
    for (const char c : output)
        bytes << QByteArray(1, c);
    QCOMPARE(readInPieces(bytes), steps);
}

QTEST_GUILESS_MAIN(TestDfuProgress)
#include "test_dfu_progress.moc"
