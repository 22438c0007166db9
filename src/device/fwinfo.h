#pragma once

#include "device/producttypes.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

class QDebug;

struct FW_Info
{
    ProductInfo product;
    QString name;
    QString revision;
    QVector<QPair<QString, QString>> details;
    bool valid = false;
};

FW_Info parseFwInfo(const QByteArray &image);
QString readFwInfoString(const QByteArray &image, int offset);
FW_Info readFwInfoFile(const QString &path);
QString fwInfoText(const FW_Info &info);

// The block of the carried firmware, read from the unpacked "firmware.bin" on the first
// call. That call must come after the work files are unpacked and before other threads
// start; later calls only read the kept value.
const FW_Info &desiredFwInfo();

QDebug operator<<(QDebug debug, const FW_Info &info);
