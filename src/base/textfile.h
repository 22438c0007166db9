#pragma once

#include <QString>

#include <stdexcept>

// Raised by readTextFile when the file cannot be opened.
class TextFileError : public std::runtime_error
{
public:
    explicit TextFileError(const QString &message);
    QString message() const;
};

// The whole file as UTF-8 up to its first NUL byte.
QString readTextFile(const QString &path);
