#include "base/resourcepages.h"

#include <QResource>

#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

void releaseResourcePages(const QStringList &resourcePaths)
{
#ifdef Q_OS_LINUX
    const auto pageSize = quintptr(::sysconf(_SC_PAGESIZE));
    std::vector<std::pair<quintptr, quintptr>> pages;
    for (const QString &path : resourcePaths) {
        const QResource resource(path);
        if (!resource.isValid())
            continue;
        // Only the pages that lie wholly within the resource: its neighbours may be in use.
        const auto start = quintptr(resource.data());
        const quintptr first = (start + pageSize - 1) & ~(pageSize - 1);
        const quintptr end = (start + quintptr(resource.size())) & ~(pageSize - 1);
        if (end > first)
            pages.emplace_back(first, end);
    }
    for (const auto &[first, end] : pages)
        ::madvise(reinterpret_cast<void *>(first), end - first, MADV_DONTNEED);
#else
    Q_UNUSED(resourcePaths)
#endif
}

QByteArray carriedBytes(const QString &resourcePath)
{
    const QResource resource(resourcePath);
    if (!resource.isValid())
        return QByteArray();
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return resource.uncompressedData();
    return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), int(resource.size()));
}
