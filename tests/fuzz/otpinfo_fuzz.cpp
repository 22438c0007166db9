#include "fuzzsupport.h"

#include "device/otpinfo.h"
#include "device/producttypes.h"

#include <QtEndian>

#include <algorithm>

namespace {

const QByteArray marker("\x11\x47\x23\x01", 4);

int lastMarkerOffset(const QByteArray &image)
{
    const auto found = std::find_end(image.cbegin(), image.cend(), marker.cbegin(), marker.cend());
    return found == image.cend() ? -1 : int(found - image.cbegin());
}

bool isDefaultRecord(const OTP_Info &info)
{
    return !info.valid && info.product.type == 0 && info.product.rawType == 0 && info.product.byte1 == 0xFF
           && info.product.byte2 == 0xFF && info.product.byte3 == 0xFF
           && std::all_of(info.extraBytes.cbegin(), info.extraBytes.cend(), [](quint8 byte) { return byte == 0; });
}

void checkDecodedRecord(const QByteArray &image, int offset, const OTP_Info &info)
{
    QByteArray word = image.mid(offset + 4, 4);
    if (word.at(0) == 0x23)
        word[0] = char(43);
    const ProductInfo stored(qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(word.constData())));
    fuzz::require(info.product.rawType == stored.rawType && info.product.byte1 == stored.byte1
                      && info.product.byte2 == stored.byte2 && info.product.byte3 == stored.byte3,
                  "the product word is the record's");
    fuzz::require(std::equal(info.extraBytes.cbegin(), info.extraBytes.cend(),
                             reinterpret_cast<const quint8 *>(image.constData()) + offset + 8),
                  "the extra bytes are the record's");
    fuzz::require(info.valid == isKnownProductType(stored.type), "valid exactly for a known product type");
    fuzz::require(info.product.type == (isAssignedProductType(stored.type) && !info.valid ? 0 : stored.type),
                  "the type is the stored one, or 0 for an unlisted one");
}

} // namespace

// Input: an OTP area image as dfu-util uploads it (512 bytes from a real device, any
// length here).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray image = fuzz::inputBytes(data, size);
    const OTP_Info info = parseOtpInfo(image);

    const bool erased = std::all_of(image.cbegin(), image.cend(), [](char byte) { return byte == char(0xFF); });
    fuzz::require(info.blank == erased, "blank exactly for an erased or empty image");
    const int offset = lastMarkerOffset(image);
    const bool usable = !erased && offset >= 0 && offset % 16 == 0 && offset + 16 <= std::min(image.size(), 512);
    if (usable)
        checkDecodedRecord(image, offset, info);
    else
        fuzz::require(isDefaultRecord(info), "no record decoded without a whole aligned last record");
    // The log text of every outcome must build without fault.
    otpInfoText(info);
    return 0;
}
