#include "base/rawbytes.h"

#include <QFile>

std::optional<QByteArray> readFileBytes(const QString &path)
{
    // Qt warns about opening an empty name; without a work directory every work-file path is one.
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Cut explicitly: Qt 6's fromUtf8 would keep what follows a NUL.
QString textUpToFirstNul(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}
