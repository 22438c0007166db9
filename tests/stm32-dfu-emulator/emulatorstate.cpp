#include "emulatorstate.h"

#include "firmwareimage.h"
#include "statefiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace {

const char *const switchFiles[] = {
    statefiles::otpStalls,
    statefiles::unplugAfterDownloadBlocks,
    statefiles::unplugAfterUploadBlocks,
    statefiles::eraseMs,
    statefiles::realisticTiming,
    statefiles::replugDelayMs,
    statefiles::secondDevice,
    statefiles::noAccess,
    statefiles::stopsAnswering,
};

const quint32 otpRecordMarker = 0x01234711;
const int otpDataSize = 512;

quint32 fnv1a(const QByteArray &bytes)
{
    quint32 hash = 2166136261u;
    for (char c : bytes)
        hash = (hash ^ quint8(c)) * 16777619u;
    return hash;
}

} // namespace

EmulatorState::EmulatorState(const QString &directory)
    : root(directory)
{}

bool EmulatorState::prepare(const EmulatedDevice &device) const
{
    if (!QDir().mkpath(root) || device.firmware.size() > statefiles::flashSize)
        return false;
    for (const QString &name : QDir(root).entryList(QDir::Files))
        QFile::remove(QDir(root).filePath(name));

    QByteArray flashBytes(statefiles::flashSize, char(0xFF));
    flashBytes.replace(0, device.firmware.size(), device.firmware);
    const bool written = writeFile(statefiles::serial, device.serial.toLatin1() + '\n')
                         && writeFile(statefiles::otp, otpImage(device.otpProductType))
                         && writeFile(statefiles::flash, flashBytes);
    return written && (!device.plugged || plug());
}

bool EmulatorState::setSwitch(Switch which, const QString &value) const
{
    return writeFile(switchFiles[which], value.isEmpty() ? QByteArray() : value.toUtf8() + '\n');
}

void EmulatorState::clearSwitch(Switch which) const
{
    QFile::remove(filePath(switchFiles[which]));
}

QString EmulatorState::switchName(Switch which)
{
    return QString::fromLatin1(switchFiles[which]);
}

bool EmulatorState::switchByName(const QString &name, Switch &which)
{
    for (int i = 0; i <= StopsAnswering; ++i) {
        if (name == QLatin1String(switchFiles[i])) {
            which = Switch(i);
            return true;
        }
    }
    return false;
}

bool EmulatorState::plug(int afterMs) const
{
    QFile::remove(filePath(statefiles::dfuState));
    const qint64 from = QDateTime::currentMSecsSinceEpoch() + afterMs;
    return writeFile(statefiles::plugged, QByteArray::number(from) + '\n');
}

void EmulatorState::unplug() const
{
    QFile::remove(filePath(statefiles::plugged));
    QFile::remove(filePath(statefiles::dfuState));
}

bool EmulatorState::isPlugged() const
{
    if (!QFile::exists(filePath(statefiles::plugged)))
        return false;
    return readFile(statefiles::plugged).trimmed().toLongLong() <= QDateTime::currentMSecsSinceEpoch();
}

QByteArray EmulatorState::flash() const
{
    return readFile(statefiles::flash);
}

QByteArray EmulatorState::otp() const
{
    return readFile(statefiles::otp);
}

QStringList EmulatorState::errors() const
{
    return QString::fromUtf8(readFile(statefiles::errors)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void EmulatorState::addTo(QProcessEnvironment &environment, const QString &libraryDirectory) const
{
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libraryDirectory);
    environment.insert(QString::fromLatin1(statefiles::directoryVariable), root);
}

QByteArray EmulatorState::otpImage(int productType)
{
    QByteArray image(statefiles::otpSize, char(0xFF));
    if (productType < 0)
        return image;
    uchar *bytes = reinterpret_cast<uchar *>(image.data());
    qToLittleEndian(otpRecordMarker, bytes);
    qToLittleEndian(0xFFFFFF00u | quint32(productType & 0xFF), bytes + 4);
    image[otpDataSize] = 0; // lock byte of block 0: programmed once at the factory
    return image;
}

QByteArray EmulatorState::firmwareImage(int productType, const QString &revision, int size)
{
    FirmwareDescription description;
    description.productWord = 0xFFFFFF00u | quint32(productType & 0xFF);
    description.name = QStringLiteral("Rexa-8");
    description.revision = revision;
    description.details = {
        {QStringLiteral("Build date"), QStringLiteral("2025-03-11 09:42:17")},
        {QStringLiteral("Git commit"), QStringLiteral("4e1b07c9a3d2")},
        {QStringLiteral("Build number"), QStringLiteral("1042")},
        {QStringLiteral("Compiler version"), QStringLiteral("arm-none-eabi-gcc 12.2.1")},
    };
    description.imageSize = size;
    description.fillerSeed = fnv1a(revision.toUtf8());
    return buildFirmwareImage(description);
}

QString EmulatorState::filePath(const char *name) const
{
    return QDir(root).filePath(QString::fromLatin1(name));
}

bool EmulatorState::writeFile(const char *name, const QByteArray &bytes) const
{
    // The emulator may read the file at any moment: replace it whole.
    QSaveFile file(filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray EmulatorState::readFile(const char *name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
