#include "firmwareimage.h"

#include <QtEndian>

namespace {

const quint32 flashBase = 0x08000000;
const quint32 initialStackPointer = 0x2000F000; // stack in the first 64 KiB of SRAM
const int vectorCount = 16 + 82;                // Cortex-M4 core vectors + STM32F4 interrupts
const int stringFieldSize = 32;
const quint32 beginMarker = 0x01234712;
const quint32 endMarker = 0x01234713;

void putWord(QByteArray &image, int offset, quint32 value)
{
    qToLittleEndian(value, reinterpret_cast<uchar *>(image.data() + offset));
}

bool putStringField(QByteArray &image, int offset, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() >= stringFieldSize)
        return false;
    image.replace(offset, stringFieldSize, utf8.leftJustified(stringFieldSize, '\0'));
    return true;
}

// A small linear congruential generator keeps the filler identical on every build.
class Filler
{
public:
    explicit Filler(quint32 seed)
        : state(seed)
    {}

    quint8 next()
    {
        state = state * 1103515245u + 12345u;
        return quint8(state >> 16);
    }

private:
    quint32 state;
};

bool containsMarker(const QByteArray &bytes)
{
    QByteArray begin(4, '\0'), end(4, '\0');
    qToLittleEndian(beginMarker, reinterpret_cast<uchar *>(begin.data()));
    qToLittleEndian(endMarker, reinterpret_cast<uchar *>(end.data()));
    return bytes.contains(begin) || bytes.contains(end);
}

} // namespace

QByteArray buildFirmwareImage(const FirmwareDescription &d)
{
    const int blockSize = 4 + 4 + 2 * stringFieldSize + d.details.size() * 2 * stringFieldSize + 4;
    const int blockEnd = d.infoBlockOffset + blockSize;
    const int codeStart = (blockEnd + 0xFF) & ~0xFF;
    if (d.infoBlockOffset < vectorCount * 4 || blockEnd - 4 > 1948 || d.imageSize < codeStart + 1024)
        return {};

    QByteArray image(d.imageSize, '\0');

    // Vector table: every handler points into the code area with the Thumb bit set.
    putWord(image, 0, initialStackPointer);
    putWord(image, 4, (flashBase + quint32(codeStart)) | 1u);
    for (int i = 2; i < vectorCount; ++i)
        putWord(image, i * 4, (flashBase + quint32(codeStart) + 0x40u + quint32(i) * 4u) | 1u);

    int offset = d.infoBlockOffset;
    putWord(image, offset, beginMarker);
    putWord(image, offset + 4, d.productWord);
    offset += 8;
    if (!putStringField(image, offset, d.name) || !putStringField(image, offset + stringFieldSize, d.revision))
        return {};
    offset += 2 * stringFieldSize;
    for (const auto &pair : d.details) {
        if (!putStringField(image, offset, pair.first) || !putStringField(image, offset + stringFieldSize, pair.second))
            return {};
        offset += 2 * stringFieldSize;
    }
    putWord(image, offset, endMarker);

    // Code-like filler, with the last eighth left erased as in a linker-padded image.
    Filler filler(d.fillerSeed);
    const int codeEnd = d.imageSize - d.imageSize / 8;
    for (int i = codeStart; i < codeEnd; ++i)
        image[i] = char(filler.next());
    for (int i = codeEnd; i < d.imageSize; ++i)
        image[i] = char(0xFF);

    // The decoder takes the first marker it finds; the filler must not fake one.
    if (containsMarker(image.mid(0, d.infoBlockOffset)) || containsMarker(image.mid(offset + 4)))
        return {};
    return image;
}
