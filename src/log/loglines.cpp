#include "log/loglines.h"

#include "log/messageformat.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QStringList>

#include <cstdlib>

namespace {

// Lines are gathered into writes of about this size, each one checked.
constexpr int writeChunkBytes = 64 * 1024;

// A short write is retried with the rest, so that a full disk is reported by the write
// that fails, with its reason, and a write that takes nothing is not waited for again.
bool writeAll(QIODevice &device, const QByteArray &bytes)
{
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 taken = device.write(bytes.constData() + written, bytes.size() - written);
        if (taken <= 0)
            return false;
        written += taken;
    }
    return true;
}

} // namespace

LogLines::LogLines(QObject *parent)
    : QObject(parent)
{}

void LogLines::outputMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    const QString line = logViewText(type, msg);
    if (line.isNull())
        return;
    // Log lines quote the layout's rich texts, so a line goes in as plain text: its markup
    // is shown and saved, not rendered.
    append(line);
    printStandardErrorLine(type, context, msg);
    if (type == QtFatalMsg)
        std::abort();
}

void LogLines::append(const QString &text)
{
    for (const QString &part : text.split(QLatin1Char('\n'))) {
        lines.push_back(part.toUtf8());
        // The conversion reserves three bytes a character; a held line keeps only its own.
        lines.back().squeeze();
        widestChars = qMax(widestChars, part.size());
    }
    while (lines.size() > std::size_t(maxLines)) {
        lines.pop_front();
        ++droppedLines;
    }
    emit appended();
}

void LogLines::clear()
{
    lines.clear();
    droppedLines = 0;
    widestChars = 0;
    emit cleared();
}

QString LogLines::line(int row) const
{
    if (row < noteLines()) {
        // The log view's text, in its catalogue context.
        return QCoreApplication::translate("LogView",
                                           "%1 older lines were dropped; the log window keeps the last %2 lines.")
            .arg(droppedLines)
            .arg(maxLines);
    }
    return QString::fromUtf8(lines.at(std::size_t(row - noteLines())));
}

QString LogLines::toPlainText() const
{
    QStringList all;
    for (int row = 0; row < lineCount(); ++row)
        all << line(row);
    return all.join(QLatin1Char('\n'));
}

bool LogLines::writeTo(QIODevice &device) const
{
    QByteArray chunk;
    for (int row = 0; row < lineCount(); ++row) {
        if (row > 0)
            chunk += '\n';
        chunk += line(row).toLocal8Bit();
        if (chunk.size() >= writeChunkBytes) {
            if (!writeAll(device, chunk))
                return false;
            chunk.clear();
        }
    }
    return writeAll(device, chunk);
}
