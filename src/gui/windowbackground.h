#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QTimer>

#include <functional>

// A picture stretched over a window. Only a copy at the window's size is decoded, and only
// while the window is being painted: a window nobody changes is not painted again, and the
// copy, more than a megabyte, is given back `keepMs` after the last paint. Decoding it
// again takes milliseconds.
class WindowBackground
{
public:
    WindowBackground(const QString &picturePath, int keepMs);

    // The picture at `size` logical pixels for a device pixel ratio of `ratio`; decoded and
    // scaled again only when either changes or the copy was given back.
    const QPixmap &scaledTo(const QSize &size, qreal ratio);
    bool holdsCopy() const { return !scaled.isNull(); }
    // Called each time the copy is given back.
    void whenGivenBack(std::function<void()> callback) { givenBack = std::move(callback); }

private:
    QString picturePath;
    QPixmap scaled;
    QTimer release;
    std::function<void()> givenBack;
};
