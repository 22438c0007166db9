#pragma once

#include "device/fwinfo.h"
#include "device/otpinfo.h"
#include "device/producttypes.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Views of record fields that QCOMPARE can show, and small record builders.
namespace checks {

const QByteArray erasedUpperBytes("\xff\xff\xff", 3);
const QByteArray noExtraBytes(8, '\0');

inline QByteArray resourceBytes(const QString &name)
{
    QFile file(QStringLiteral(":resources/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray upperBytesOf(const ProductInfo &info)
{
    QByteArray bytes;
    bytes.append(char(info.byte1)).append(char(info.byte2)).append(char(info.byte3));
    return bytes;
}

inline QByteArray extraBytesOf(const OTP_Info &info)
{
    return QByteArray(reinterpret_cast<const char *>(info.extraBytes.data()), int(info.extraBytes.size()));
}

inline QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// A decoded block of the carried family with the given details.
inline FW_Info filledFwInfo(const QVector<QPair<QString, QString>> &details)
{
    FW_Info info;
    info.product = ProductInfo(0xFFFFFF8C);
    info.name = QStringLiteral("Rexa-8");
    info.revision = QStringLiteral("D3");
    info.details = details;
    info.valid = true;
    return info;
}

} // namespace checks
