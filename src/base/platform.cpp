#include "base/platform.h"

QString platformName(Platform platform)
{
    switch (platform) {
    case Platform::Linux:
        return QStringLiteral("Linux");
    case Platform::MacOS:
        return QStringLiteral("macOS");
    case Platform::Windows:
        return QStringLiteral("windows");
    case Platform::Unknown:
        return QStringLiteral("unknown");
    }
    return QString();
}
