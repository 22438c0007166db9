#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The whole file, or nothing when it cannot be opened.
std::optional<QByteArray> readFileBytes(const QString &path);

// UTF-8 text up to the first NUL byte, or all of it when there is none.
QString textUpToFirstNul(const QByteArray &bytes);
