#include "icofile.h"

#include <QBuffer>
#include <QDataStream>

namespace {

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? bytes : QByteArray();
}

// A size byte of the directory; 0 stands for 256.
quint8 sizeByte(int pixels)
{
    return quint8(pixels == 256 ? 0 : pixels);
}

} // namespace

// Layout: a 6-byte header (0, type 1 = icon, count), a 16-byte directory entry per image
// (width, height, colour count, reserved, planes, bits per pixel, data size, data offset),
// then the images' data. All numbers are little-endian.
QByteArray buildIcoFile(const QVector<QImage> &images)
{
    QVector<QByteArray> data;
    for (const QImage &image : images) {
        if (image.width() > 256 || image.height() > 256)
            return QByteArray();
        data << pngBytes(image);
        if (data.last().isEmpty())
            return QByteArray();
    }

    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size());
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        out << sizeByte(images[i].width()) << sizeByte(images[i].height()) << quint8(0) << quint8(0) << quint16(1)
            << quint16(32) << quint32(data[i].size()) << offset;
        offset += quint32(data[i].size());
    }
    for (const QByteArray &bytes : data)
        out.writeRawData(bytes.constData(), bytes.size());
    return file;
}
