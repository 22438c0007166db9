#pragma once

#include "device/producttypes.h"

#include <QByteArray>
#include <QString>

#include <array>

class QDebug;

struct OTP_Info
{
    ProductInfo product;
    std::array<quint8, 8> extraBytes{};
    bool valid = false;
    bool blank = false;
};

OTP_Info parseOtpInfo(const QByteArray &image);
OTP_Info readOtpInfoFile(const QString &path);
QString otpInfoText(const OTP_Info &info);

QDebug operator<<(QDebug debug, const OTP_Info &info);
