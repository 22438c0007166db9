// Writes the carried firmware image as a raw flash image and as a DfuSe file.
// Usage: firmware-image-generator <size> <out.bin> <out.dfu>
#include "dfusefile.h"
#include "firmwareimage.h"

#include <QFile>
#include <QTextStream>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QTextStream err(stderr);
    if (argc != 4) {
        err << "usage: firmware-image-generator <size> <out.bin> <out.dfu>\n";
        return 64;
    }

    FirmwareDescription description;
    description.imageSize = QString::fromLocal8Bit(argv[1]).toInt();
    description.name = QStringLiteral("Rexa-8");
    description.revision = QStringLiteral("D3");
    description.details = {
        {QStringLiteral("Build date"), QStringLiteral("2026-11-27 14:08:51")},
        {QStringLiteral("Git commit"), QStringLiteral("9c41e7d2b05a")},
        {QStringLiteral("Build number"), QStringLiteral("1187")},
        {QStringLiteral("Compiler version"), QStringLiteral("arm-none-eabi-gcc 12.2.1")},
    };

    const QByteArray image = buildFirmwareImage(description);
    if (image.isEmpty()) {
        err << "firmware-image-generator: cannot lay out an image of " << argv[1] << " bytes\n";
        return 65;
    }
    if (!writeFile(QString::fromLocal8Bit(argv[2]), image)
        || !writeFile(QString::fromLocal8Bit(argv[3]), buildDfuseFile(image, DfuseTarget()))) {
        err << "firmware-image-generator: cannot write the output files\n";
        return 73;
    }
    return 0;
}
