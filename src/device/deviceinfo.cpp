#include "device/deviceinfo.h"

#include "device/unquotedtext.h"

QString deviceInfoText(const DeviceInfo &info)
{
    const QString text = QStringLiteral("DeviceInfo:\n");
    if (!info.valid)
        return text + QStringLiteral("Invalid");
    return text + QStringLiteral("\tDevice type:\t") + QString::number(info.device_type) + QLatin1Char('\n')
           + QStringLiteral("\tFW_revision:\t") + info.FW_revision + QLatin1Char('\n');
}

QDebug operator<<(QDebug debug, const DeviceInfo &info)
{
    return writeUnquoted(debug, deviceInfoText(info));
}
