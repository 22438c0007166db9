#include "gui/windowbackground.h"

#include "base/librarycodepages.h"
#include "base/resourcepages.h"

#include <QImage>
#include <QImageReader>

namespace {

// The decoder runs for a few milliseconds when the window is first painted, and again only
// once the copy was given back; until then neither its code nor the picture's bytes are read.
const QStringList jpegDecoderLibraries{QStringLiteral("libjpeg.so"), QStringLiteral("libqjpeg.so")};

// JPEG can be decoded at a half, a quarter or an eighth of its size without decoding the
// whole picture first. Qt's decoder does so only when asked for less than its high quality,
// which here means only that it does not scale the rest itself.
const int shrinkWhileDecodingQuality = 25;
const int largestShrink = 8;

// The largest of those shrinks that still leaves at least `wanted`.
int shrinkWhileDecoding(const QSize &picture, const QSize &wanted)
{
    int shrink = 1;
    while (shrink < largestShrink && picture.width() / (shrink * 2) >= wanted.width()
           && picture.height() / (shrink * 2) >= wanted.height())
        shrink *= 2;
    return shrink;
}

QImage decodeScaled(const QString &path, const QSize &wanted)
{
    QImageReader reader(path);
    const int shrink = shrinkWhileDecoding(reader.size(), wanted);
    if (shrink > 1) {
        reader.setQuality(shrinkWhileDecodingQuality);
        reader.setScaledSize(reader.size() / shrink);
    }
    const QImage decoded = reader.read();
    if (decoded.size() == wanted)
        return decoded;
    return decoded.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

WindowBackground::WindowBackground(const QString &picturePath, int keepMs)
    : picturePath(picturePath)
{
    release.setSingleShot(true);
    release.setInterval(keepMs);
    QObject::connect(&release, &QTimer::timeout, &release, [this] {
        scaled = QPixmap();
        if (givenBack)
            givenBack();
    });
}

const QPixmap &WindowBackground::scaledTo(const QSize &size, qreal ratio)
{
    release.start();
    const QSize devicePixels = size * ratio;
    if (scaled.size() == devicePixels && scaled.devicePixelRatio() == ratio)
        return scaled;
    scaled = QPixmap::fromImage(decodeScaled(picturePath, devicePixels));
    releaseResourcePages({picturePath});
    releaseLibraryCodePages(jpegDecoderLibraries);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}
