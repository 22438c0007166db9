#include "gui/windowbackground.h"

#include <QImage>

WindowBackground::WindowBackground(const QString &picturePath)
    : picturePath(picturePath)
{}

const QPixmap &WindowBackground::scaledTo(const QSize &size, qreal ratio)
{
    const QSize devicePixels = size * ratio;
    if (scaled.size() == devicePixels && scaled.devicePixelRatio() == ratio)
        return scaled;
    scaled =
        QPixmap::fromImage(QImage(picturePath).scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}
