#pragma once

#include <QString>

// A path that a program reading its arguments in the system's 8-bit code page (dfu-util on
// Windows) receives intact: on Windows, the short 8.3 form when a name in the path has a
// letter outside that code page; the path unchanged everywhere else.
QString pathForAnsiPrograms(const QString &path);
