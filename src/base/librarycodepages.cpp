#include "base/librarycodepages.h"

#ifdef Q_OS_LINUX
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool isNamed(const char *path, const QStringList &libraryNames)
{
    const QString fileName = QString::fromLocal8Bit(path).section(QLatin1Char('/'), -1);
    for (const QString &name : libraryNames) {
        if (fileName == name || fileName.startsWith(name + QLatin1Char('.')))
            return true;
    }
    return false;
}

// Code the loader had to patch while loading is no longer what the file holds.
bool codeWasPatched(const dl_phdr_info &library)
{
    for (int i = 0; i < library.dlpi_phnum; ++i) {
        if (library.dlpi_phdr[i].p_type != PT_DYNAMIC)
            continue;
        const auto *entry = reinterpret_cast<const ElfW(Dyn) *>(library.dlpi_addr + library.dlpi_phdr[i].p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_TEXTREL || (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL)))
                return true;
        }
    }
    return false;
}

int releaseCodeOf(dl_phdr_info *library, size_t, void *names)
{
    const auto &libraryNames = *static_cast<const QStringList *>(names);
    if (!library->dlpi_name || !isNamed(library->dlpi_name, libraryNames) || codeWasPatched(*library))
        return 0;
    const auto pageSize = ElfW(Addr)(::sysconf(_SC_PAGESIZE));
    for (int i = 0; i < library->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = library->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X) || (segment.p_flags & PF_W))
            continue;
        // The loader maps a segment from the start of its first page to the end of its last;
        // none of those pages is shared with a writable segment.
        const ElfW(Addr) start = library->dlpi_addr + segment.p_vaddr;
        const ElfW(Addr) first = start & ~(pageSize - 1);
        const ElfW(Addr) end = (start + segment.p_memsz + pageSize - 1) & ~(pageSize - 1);
        ::madvise(reinterpret_cast<void *>(first), end - first, MADV_DONTNEED);
    }
    return 0;
}

} // namespace
#endif

void releaseLibraryCodePages(const QStringList &libraryNames)
{
#ifdef Q_OS_LINUX
    ::dl_iterate_phdr(releaseCodeOf, const_cast<QStringList *>(&libraryNames));
#else
    Q_UNUSED(libraryNames)
#endif
}
