#pragma once

#include <cstddef>
#include <string>

// A file of a fixed size mapped shared into memory, so that every write reaches the
// state directory at once, even if dfu-util is killed halfway.
class MappedFile
{
public:
    MappedFile() = default;
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;
    ~MappedFile();

    // False when the file is missing or has another size.
    bool map(const std::string &path, size_t size);
    unsigned char *data() const { return bytes; }

private:
    unsigned char *bytes = nullptr;
    size_t length = 0;
};
