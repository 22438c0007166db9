#pragma once

#include <QByteArray>

// What one child printed, kept up to a limit: a child that prints without end must not
// fill the memory. Bytes beyond the limit are counted and dropped.
class CappedOutput
{
public:
    static constexpr int defaultLimit = 1024 * 1024;

    explicit CappedOutput(int limit = defaultLimit);

    void append(const QByteArray &bytes);
    const QByteArray &kept() const { return bytes; }
    qint64 droppedBytes() const { return dropped; }

private:
    int limit;
    QByteArray bytes;
    qint64 dropped = 0;
};
