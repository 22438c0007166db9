#pragma once

#include <QFile>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <unistd.h>

// How many of the pages wholly within the bytes are mapped into this process; -1 when
// unknown. The kernel tells each page's presence to any process, privileged or not.
inline int mappedPagesWithin(const void *data, qint64 size)
{
    QFile pagemap(QStringLiteral("/proc/self/pagemap"));
    if (!pagemap.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    const auto pageSize = quintptr(::sysconf(_SC_PAGESIZE));
    const quintptr first = (quintptr(data) + pageSize - 1) & ~(pageSize - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(pageSize - 1);
    int mapped = 0;
    for (quintptr page = first; page < end; page += pageSize) {
        quint64 entry = 0;
        if (!pagemap.seek(qint64(page / pageSize) * 8)
            || pagemap.read(reinterpret_cast<char *>(&entry), sizeof entry) != sizeof entry)
            return -1;
        if (entry >> 63)
            ++mapped;
    }
    return mapped;
}
#endif
