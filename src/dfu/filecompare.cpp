#include "dfu/filecompare.h"

#include "base/rawbytes.h"

#include <QFile>

int fileSizeOrMinusOne(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(file.size());
}

bool filesHaveSameContent(const QString &first, const QString &second)
{
    const int size = fileSizeOrMinusOne(first);
    if (size <= 0 || fileSizeOrMinusOne(second) != size)
        return false;
    const std::optional<QByteArray> a = readFileBytes(first);
    const std::optional<QByteArray> b = readFileBytes(second);
    return a && b && *a == *b;
}
