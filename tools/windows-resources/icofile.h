#pragma once

#include <QByteArray>
#include <QImage>
#include <QVector>

// A Windows icon file holding the images as PNG entries, one per size (at most 256 pixels
// wide and high). Returns an empty array for an image that cannot be stored.
QByteArray buildIcoFile(const QVector<QImage> &images);
