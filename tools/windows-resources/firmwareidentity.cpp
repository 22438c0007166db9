// Writes the carried firmware's name and revision, read from its info block, as the two
// texts of the Windows version record: "<name>-REV-<revision>" and the same with ".exe".
// Usage: firmware-identity <firmware.bin> <out.h>
#include "device/fwinfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: firmware-identity <firmware.bin> <out.h>\n";
        return 64;
    }
    const FW_Info info = readFwInfoFile(QString::fromLocal8Bit(argv[1]));
    const QString identity = info.name + QStringLiteral("-REV-") + info.revision;
    // The texts go into resource-script strings, which have their own quoting rules.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9 ._+-]+$"));
    if (!info.valid || !plain.match(identity).hasMatch()) {
        err << "firmware-identity: no usable firmware info block in " << argv[1] << "\n";
        return 65;
    }

    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        err << "firmware-identity: cannot write " << argv[2] << "\n";
        return 73;
    }
    QTextStream(&out) << "#define UPGRADE_FIRMWARE_IDENTITY \"" << identity << "\"\n"
                      << "#define UPGRADE_FIRMWARE_FILE_NAME \"" << identity << ".exe\"\n";
    return 0;
}
