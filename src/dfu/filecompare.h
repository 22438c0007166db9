#pragma once

#include <QString>

// The size of a file that can be opened for reading, else -1.
int fileSizeOrMinusOne(const QString &path);

// True for two readable, non-empty files with the same bytes.
bool filesHaveSameContent(const QString &first, const QString &second);
