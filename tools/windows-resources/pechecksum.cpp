// pe-checksum FILE: pads a Windows program or library with zero bytes to a multiple of eight
// and writes its PE checksum into the optional header. MinGW's linker leaves the checksum zero
// and the length as it comes; Authenticode signing aligns the file and sets the checksum, and
// removing the signature keeps both. Made so beforehand, an unsigned file equals a signed one
// whose signature was removed.
#include <QByteArray>
#include <QFile>
#include <QTextStream>

#include <cstdint>

namespace {

constexpr int headerOffsetField = 0x3c;
// "PE\0\0", the COFF header, then the optional header, whose checksum is 64 bytes in.
constexpr int checksumFromHeader = 4 + 20 + 64;

quint32 readLittleEndian32(const QByteArray &data, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(data.at(offset + i));
    return value;
}

// The sum of the file's 16-bit words with the carries folded in, the checksum field counted
// as zero, plus the file's length.
quint32 peChecksum(const QByteArray &data, int checksumOffset)
{
    quint64 sum = 0;
    for (int offset = 0; offset < data.size(); offset += 2) {
        if (offset >= checksumOffset && offset < checksumOffset + 4)
            continue;
        quint32 word = static_cast<quint8>(data.at(offset));
        if (offset + 1 < data.size())
            word |= static_cast<quint32>(static_cast<quint8>(data.at(offset + 1))) << 8;
        sum += word;
        sum = (sum & 0xffff) + (sum >> 16);
    }
    sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<quint32>(sum) + static_cast<quint32>(data.size());
}

} // namespace

int main(int argc, char *argv[])
{
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: pe-checksum FILE\n";
        return 64;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        err << file.fileName() << ": " << file.errorString() << '\n';
        return 1;
    }
    QByteArray data = file.readAll();
    file.close();
    if (data.size() < headerOffsetField + 4 || !data.startsWith("MZ")) {
        err << file.fileName() << ": not a Windows program\n";
        return 1;
    }
    const quint32 header = readLittleEndian32(data, headerOffsetField);
    if (header > static_cast<quint32>(data.size()) - checksumFromHeader - 4
        || data.mid(static_cast<int>(header), 4) != QByteArray("PE\0\0", 4)) {
        err << file.fileName() << ": no PE header\n";
        return 1;
    }
    const int checksumOffset = static_cast<int>(header) + checksumFromHeader;

    data.append(QByteArray((8 - data.size() % 8) % 8, '\0'));
    const quint32 checksum = peChecksum(data, checksumOffset);
    for (int i = 0; i < 4; ++i)
        data[checksumOffset + i] = static_cast<char>((checksum >> (8 * i)) & 0xff);

    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        err << file.fileName() << ": " << file.errorString() << '\n';
        return 1;
    }
    return 0;
}
