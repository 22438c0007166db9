#include "device/otpinfo.h"

#include "base/rawbytes.h"
#include "device/unquotedtext.h"

#include <QtEndian>

#include <algorithm>

namespace {

// A record is 16 bytes at a 16-byte boundary of the OTP area:
//   0: marker 0x01234711, 4: product word, 8: eight bytes the tool does not interpret.
// Multi-byte values are little-endian.
const QByteArray otpRecordMarker("\x11\x47\x23\x01", 4);
const int recordSize = 16;
const int lastRecordOffset = 512 - recordSize;
const char typeReadAs43 = 0x23;

bool isErased(const QByteArray &image)
{
    return std::all_of(image.cbegin(), image.cend(), [](char byte) { return byte == char(0xFF); });
}

} // namespace

OTP_Info parseOtpInfo(const QByteArray &image)
{
    OTP_Info info;
    if (isErased(image)) {
        info.blank = true;
        return info;
    }

    // Only the last marker counts. A record cut short by the end of the image is no
    // record at all: a truncated read must never pass for a product identity.
    const int offset = image.lastIndexOf(otpRecordMarker);
    if (offset < 0 || offset % recordSize != 0 || offset > lastRecordOffset || offset + recordSize > image.size())
        return info;

    QByteArray record = image.mid(offset, recordSize);
    // Devices whose OTP says 35 are type 43 products.
    if (record.at(4) == typeReadAs43)
        record[4] = char(43);

    const auto *bytes = reinterpret_cast<const uchar *>(record.constData());
    info.product = ProductInfo(qFromLittleEndian<quint32>(bytes + 4));
    std::copy(bytes + 8, bytes + recordSize, info.extraBytes.begin());

    if (isAssignedProductType(info.product.type)) {
        info.valid = true;
        if (!isKnownProductType(info.product.type)) {
            qInfo() << "Unknown device type according to OTP info, " << productInfoText(info.product);
            info.product.type = 0;
            info.valid = false;
        }
    } else {
        qInfo() << "Device not used, has invalid info in its OTP info.";
    }
    return info;
}

OTP_Info readOtpInfoFile(const QString &path)
{
    const std::optional<QByteArray> image = readFileBytes(path);
    return image ? parseOtpInfo(*image) : OTP_Info();
}

QString otpInfoText(const OTP_Info &info)
{
    return QStringLiteral("OTP info:\n")
           + QStringLiteral("Marker %1\n").arg(info.valid ? QStringLiteral("valid") : QStringLiteral("invalid"))
           + QStringLiteral("Product: %1\n").arg(productInfoText(info.product));
}

QDebug operator<<(QDebug debug, const OTP_Info &info)
{
    return writeUnquoted(debug, otpInfoText(info));
}
