#pragma once

#include <QByteArray>
#include <QPair>
#include <QVector>
#include <QtEndian>

// Byte builders for OTP areas and firmware info blocks, laid out as a device stores them.
namespace fixture {

inline QByteArray word(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, reinterpret_cast<uchar *>(bytes.data()));
    return bytes;
}

inline QByteArray productWord(quint8 rawType, quint8 byte1 = 0xFF, quint8 byte2 = 0xFF, quint8 byte3 = 0xFF)
{
    return word(quint32(rawType) | quint32(byte1) << 8 | quint32(byte2) << 16 | quint32(byte3) << 24);
}

inline QByteArray erased(int size)
{
    return QByteArray(size, char(0xFF));
}

// Copies bytes into the image at offset, growing the image with 0xFF where needed.
inline QByteArray place(QByteArray image, int offset, const QByteArray &bytes)
{
    if (image.size() < offset + bytes.size())
        image.append(erased(offset + bytes.size() - image.size()));
    image.replace(offset, bytes.size(), bytes);
    return image;
}

const QByteArray otpMarker = word(0x01234711);
const QByteArray beginMarker = word(0x01234712);
const QByteArray endMarker = word(0x01234713);
const QByteArray someExtraBytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8);

inline QByteArray otpRecord(const QByteArray &product, const QByteArray &extra = someExtraBytes)
{
    return otpMarker + product + extra;
}

// A 32-byte string field: the text, then NUL bytes. Text of 32 bytes fills it without a NUL.
inline QByteArray stringField(const QByteArray &text)
{
    return text.leftJustified(32, '\0', true);
}

using Pairs = QVector<QPair<QByteArray, QByteArray>>;

inline QByteArray fwBlock(const QByteArray &product, const QByteArray &name, const QByteArray &revision,
                          const Pairs &pairs = {})
{
    QByteArray block = beginMarker + product + stringField(name) + stringField(revision);
    for (const auto &pair : pairs)
        block += stringField(pair.first) + stringField(pair.second);
    return block + endMarker;
}

} // namespace fixture
