#include "fuzzsupport.h"

#include "device/fwinfo.h"

#include <QtEndian>

#include <algorithm>

namespace {

const QByteArray beginMarker("\x12\x47\x23\x01", 4);
const QByteArray endMarker("\x13\x47\x23\x01", 4);
const int fieldSize = 32;
const int pairsOffset = 72;
const int lastMarkerOffset = 1948;

int firstOffset(const QByteArray &image, const QByteArray &marker)
{
    const auto found = std::search(image.cbegin(), image.cend(), marker.cbegin(), marker.cend());
    return found == image.cend() ? -1 : int(found - image.cbegin());
}

// A field's text is its bytes up to the NUL among bytes 1..31, and empty without one. The
// fields of a block end before its end marker, so they lie wholly inside the image.
QString fieldText(const QByteArray &image, int offset)
{
    const char *field = image.constData() + offset;
    if (field[0] == '\0')
        return QString();
    const char *nul = std::find(field + 1, field + fieldSize, '\0');
    return nul == field + fieldSize ? QString() : QString::fromUtf8(field, int(nul - field));
}

QVector<QPair<QString, QString>> expectedDetails(const QByteArray &image, int begin, int pairCount)
{
    QVector<QPair<QString, QString>> details;
    for (int i = 0; i < pairCount; ++i) {
        const int key = begin + pairsOffset + 2 * fieldSize * i;
        const QString keyText = fieldText(image, key);
        const QString valueText = fieldText(image, key + fieldSize);
        if (keyText.isEmpty() || valueText.isEmpty())
            break;
        details.append({keyText, valueText});
    }
    return details;
}

void checkDecodedBlock(const QByteArray &image, int begin, int pairCount, const FW_Info &info)
{
    const ProductInfo stored(
        qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(image.constData() + begin + 4)));
    fuzz::require(info.product.type == stored.type && info.product.rawType == stored.rawType
                      && info.product.byte1 == stored.byte1 && info.product.byte2 == stored.byte2
                      && info.product.byte3 == stored.byte3,
                  "the product word is the block's");
    fuzz::require(info.name == fieldText(image, begin + 8), "the name is its field's text");
    fuzz::require(info.revision == fieldText(image, begin + 40), "the revision is its field's text");
    fuzz::require(info.details == expectedDetails(image, begin, pairCount),
                  "the details are the pair fields' texts up to the first empty one");
}

} // namespace

// Input: the first bytes of a firmware image (2048 from a device's flash, any length here).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray image = fuzz::inputBytes(data, size);
    const FW_Info info = parseFwInfo(image);

    const int begin = firstOffset(image, beginMarker);
    const int end = firstOffset(image, endMarker);
    const int pairBytes = end - begin - pairsOffset;
    const bool usable = begin >= 0 && end >= 0 && begin <= lastMarkerOffset && end <= lastMarkerOffset && pairBytes >= 0
                        && pairBytes % (2 * fieldSize) == 0;
    fuzz::require(info.valid == usable, "valid exactly for a block between two well-placed markers");
    if (usable) {
        checkDecodedBlock(image, begin, pairBytes / (2 * fieldSize), info);
    } else {
        fuzz::require(info.product.type == 0 && info.product.rawType == 0 && info.name.isEmpty()
                          && info.revision.isEmpty() && info.details.isEmpty(),
                      "nothing decoded without a valid block");
    }
    // The log text of every outcome must build without fault.
    fwInfoText(info);
    return 0;
}
