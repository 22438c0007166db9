#include "device/fwinfo.h"

#include "base/rawbytes.h"
#include "base/workfiles.h"
#include "device/unquotedtext.h"

#include <QDebug>
#include <QtEndian>

namespace {

// The block, little-endian, offsets from its begin marker:
//   0: begin marker 0x01234712, 4: product word, 8: name, 40: revision,
//   72: n pairs of key and value string fields, 72 + 64n: end marker 0x01234713.
// A string field is 32 bytes: UTF-8 text of at most 31 bytes, a NUL, then ignored bytes.
const QByteArray beginMarker("\x12\x47\x23\x01", 4);
const QByteArray endMarker("\x13\x47\x23\x01", 4);
const int productWordOffset = 4;
const int nameOffset = 8;
const int revisionOffset = 40;
const int pairsOffset = 72;
const int stringFieldSize = 32;
const int keyOffsetInPair = 0;
const int valueOffsetInPair = stringFieldSize;
const int pairSize = 2 * stringFieldSize;
// The block sits near the image's start; a marker found further on is not the block's.
// This bound also caps a block at 29 pairs.
const int lastMarkerOffset = 1948;
const int detailWidth = 31;

} // namespace

FW_Info parseFwInfo(const QByteArray &image)
{
    const int b = image.indexOf(beginMarker);
    const int e = image.indexOf(endMarker);
    if (b < 0 || e < 0) {
        qDebug() << "index_beg = " << b << "index_end = " << e;
        return FW_Info();
    }
    if (b > lastMarkerOffset || e > lastMarkerOffset)
        return FW_Info();
    const int p = e - b - pairsOffset;
    if (p < 0 || p % pairSize != 0) {
        qDebug() << "index_beg = " << b << "index_end = " << e << "nr_of_pair_bytes =" << p;
        return FW_Info();
    }

    // The end marker lies inside the image after every field, so all reads below are in range.
    FW_Info info;
    const uchar *productWord = reinterpret_cast<const uchar *>(image.constData() + b + productWordOffset);
    info.product = ProductInfo(qFromLittleEndian<quint32>(productWord));
    info.name = readFwInfoString(image, b + nameOffset);
    info.revision = readFwInfoString(image, b + revisionOffset);
    for (int i = 0; i < p / pairSize; ++i) {
        const int pair = b + pairsOffset + pairSize * i;
        const QString key = readFwInfoString(image, pair + keyOffsetInPair);
        const QString value = readFwInfoString(image, pair + valueOffsetInPair);
        if (key.isEmpty() || value.isEmpty())
            break;
        info.details.append({key, value});
    }
    info.valid = true;
    return info;
}

QString readFwInfoString(const QByteArray &image, int offset)
{
    if (offset < 0 || offset >= image.size())
        return QString();
    const QByteArray field = image.mid(offset, stringFieldSize);
    // A full field without its NUL holds no text; where the image ends early, its end
    // stands for the terminating NUL.
    if (field.size() == stringFieldSize && !field.contains('\0'))
        return QString();
    return textUpToFirstNul(field);
}

FW_Info readFwInfoFile(const QString &path)
{
    const std::optional<QByteArray> image = readFileBytes(path);
    return image ? parseFwInfo(*image) : FW_Info();
}

QString fwInfoText(const FW_Info &info)
{
    QString text = QStringLiteral("FW info:\n");
    if (!info.valid)
        return text + QStringLiteral("\tInvalid");
    text += QStringLiteral("  Type: %1\n").arg(productInfoText(info.product));
    text += QStringLiteral("  Name: ") + info.name + QLatin1Char('\n');
    text += QStringLiteral("  Rev.: ") + info.revision + QLatin1Char('\n');
    text += QStringLiteral("  Details:");
    for (const auto &pair : info.details) {
        text += QStringLiteral("\n    ") + pair.first.leftJustified(detailWidth) + QStringLiteral(": ")
                + pair.second.leftJustified(detailWidth);
    }
    return text;
}

const FW_Info &desiredFwInfo()
{
    static const FW_Info desired = [] {
        const QString path = workFilePath(FirmwareBin);
        qDebug() << "Reading desired FW_Info from " << path;
        return readFwInfoFile(path);
    }();
    return desired;
}

QDebug operator<<(QDebug debug, const FW_Info &info)
{
    return writeUnquoted(debug, fwInfoText(info));
}
