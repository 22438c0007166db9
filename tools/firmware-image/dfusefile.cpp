#include "dfusefile.h"

#include <QtEndian>

namespace {

void appendLe32(QByteArray &out, quint32 value)
{
    uchar bytes[4];
    qToLittleEndian(value, bytes);
    out.append(reinterpret_cast<const char *>(bytes), 4);
}

void appendLe16(QByteArray &out, quint16 value)
{
    uchar bytes[2];
    qToLittleEndian(value, bytes);
    out.append(reinterpret_cast<const char *>(bytes), 2);
}

} // namespace

quint32 dfuCrc(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

QByteArray buildDfuseFile(const QByteArray &image, const DfuseTarget &target)
{
    // Element: address, size, data.
    QByteArray element;
    appendLe32(element, target.address);
    appendLe32(element, quint32(image.size()));
    element.append(image);

    // Target prefix (274 bytes): "Target", alternate setting, named flag, 255-byte name,
    // size of the elements, number of elements.
    QByteArray targetBlock("Target");
    targetBlock.append(char(target.alternateSetting));
    appendLe32(targetBlock, 1);
    targetBlock.append(QByteArray("Internal Flash").leftJustified(255, '\0'));
    appendLe32(targetBlock, quint32(element.size()));
    appendLe32(targetBlock, 1);
    targetBlock.append(element);

    const int prefixSize = 11;
    const int suffixSize = 16;
    QByteArray file("DfuSe");
    file.append(char(0x01));
    appendLe32(file, quint32(prefixSize + targetBlock.size() + suffixSize));
    file.append(char(1));
    file.append(targetBlock);

    // Suffix: bcdDevice, idProduct, idVendor, bcdDFU 0x011A, "UFD", length, CRC.
    appendLe16(file, target.deviceRelease);
    appendLe16(file, target.productId);
    appendLe16(file, target.vendorId);
    appendLe16(file, 0x011A);
    file.append("UFD", 3);
    file.append(char(suffixSize));
    appendLe32(file, dfuCrc(file));
    return file;
}
