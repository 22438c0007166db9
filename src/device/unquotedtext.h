#pragma once

#include <QDebug>
#include <QDebugStateSaver>
#include <QString>

// Writes one item without the stream's quotation marks and leaves the stream's
// settings as they were for the items that follow.
inline QDebug writeUnquoted(QDebug debug, const QString &text)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << text;
    return debug;
}
