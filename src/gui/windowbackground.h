#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// A picture stretched over a window. Only the copy at the window's size stays decoded: the
// carried picture is larger than most windows and held whole it would cost megabytes.
class WindowBackground
{
public:
    explicit WindowBackground(const QString &picturePath);

    // The picture at `size` logical pixels for a device pixel ratio of `ratio`; decoded and
    // scaled again only when either changes.
    const QPixmap &scaledTo(const QSize &size, qreal ratio);

private:
    QString picturePath;
    QPixmap scaled;
};
