#pragma once

#include <QString>

enum class Platform { Linux = 0, MacOS = 1, Windows = 2, Unknown = 3 };

// The platform this binary was built for.
constexpr Platform compiledPlatform()
{
#if defined(Q_OS_WIN)
    return Platform::Windows;
#elif defined(Q_OS_MACOS)
    return Platform::MacOS;
#elif defined(Q_OS_LINUX)
    return Platform::Linux;
#else
    return Platform::Unknown;
#endif
}

QString platformName(Platform platform);

// Whether the build was made with the DEBUG switch.
constexpr bool debugBuild =
#ifdef DEBUG
    true;
#else
    false;
#endif
