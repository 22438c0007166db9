#include "mappedfile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32

MappedFile::~MappedFile()
{
    if (bytes)
        UnmapViewOfFile(bytes);
}

bool MappedFile::map(const std::string &path, size_t size)
{
    // Shared for deleting too, so that a test can start the directory afresh meanwhile.
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER fileSize;
    void *mapped = nullptr;
    if (GetFileSizeEx(file, &fileSize) && size_t(fileSize.QuadPart) == size) {
        const HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 0, nullptr);
        if (mapping) {
            mapped = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, size);
            CloseHandle(mapping);
        }
    }
    CloseHandle(file);
    if (!mapped)
        return false;
    bytes = static_cast<unsigned char *>(mapped);
    length = size;
    return true;
}

#else

MappedFile::~MappedFile()
{
    if (bytes)
        ::munmap(bytes, length);
}

bool MappedFile::map(const std::string &path, size_t size)
{
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0)
        return false;
    struct stat info;
    void *mapped = MAP_FAILED;
    if (::fstat(fd, &info) == 0 && size_t(info.st_size) == size)
        mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED)
        return false;
    bytes = static_cast<unsigned char *>(mapped);
    length = size;
    return true;
}

#endif
