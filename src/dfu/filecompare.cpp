#include "dfu/filecompare.h"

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
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    return a.readAll() == b.readAll();
}
