#include "base/ansipath.h"

#include <QDir>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <vector>

namespace {

bool fitsAnsiCodePage(const QString &text)
{
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t *>(text.utf16()), text.size(),
                        nullptr, 0, nullptr, &lossy);
    return !lossy;
}

} // namespace

QString pathForAnsiPrograms(const QString &path)
{
    if (fitsAnsiCodePage(path))
        return path;
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const DWORD size = GetShortPathNameW(native.c_str(), nullptr, 0);
    if (size == 0)
        return path;
    std::vector<wchar_t> shortPath(size);
    if (GetShortPathNameW(native.c_str(), shortPath.data(), size) == 0)
        return path;
    return QDir::fromNativeSeparators(QString::fromWCharArray(shortPath.data()));
}

#else

QString pathForAnsiPrograms(const QString &path)
{
    return path;
}

#endif
