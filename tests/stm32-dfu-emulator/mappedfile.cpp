#include "mappedfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
