#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

struct FirmwareDescription
{
    quint32 productWord = 0xFFFFFF8C; // type 140, upper bytes erased
    QString name;
    QString revision;
    QVector<QPair<QString, QString>> details;
    int infoBlockOffset = 428;
    int imageSize = 256 * 1024;
    quint32 fillerSeed = 0x4B454C56; // another seed gives other code bytes
};

// A raw flash image for an STM32F4 at 0x08000000: vector table, firmware info block,
// then deterministic code-like filler. Returns an empty array when the description
// cannot be laid out (block too large, image too small, over-long strings).
QByteArray buildFirmwareImage(const FirmwareDescription &description);
