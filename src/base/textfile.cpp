#include "base/textfile.h"

#include "base/rawbytes.h"

TextFileError::TextFileError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

QString TextFileError::message() const
{
    return QString::fromStdString(what());
}

QString readTextFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        throw TextFileError(QStringLiteral("Couldn't open file: %1").arg(path));
    return textUpToFirstNul(*bytes);
}
