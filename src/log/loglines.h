#pragma once

#include <QByteArray>
#include <QObject>
#include <QtGlobal>

#include <deque>

class QIODevice;

// The log's newest lines, each kept as UTF-8, so that a tool left running for days does not
// fill the memory. Once older lines have been dropped, the first line says how many. They
// are held whether or not a view shows them.
class LogLines : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxLines = 100000;

    explicit LogLines(QObject *parent = nullptr);

    // Appends the message's line and prints the message on standard error; a fatal message
    // then aborts the process.
    void outputMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg);
    // Appends the text as a new paragraph, a line break in it starting another line.
    void append(const QString &text);
    void clear();

    bool isEmpty() const { return lines.empty(); }
    // Lines held, the note about dropped lines included.
    int lineCount() const { return noteLines() + int(lines.size()); }
    int noteLines() const { return droppedLines > 0 ? 1 : 0; }
    QString line(int row) const;
    // Lines are numbered from the first one appended since the last clearing, so that a
    // selection stays on its lines while older ones are dropped.
    qint64 lineNumber(int row) const { return droppedLines + row - noteLines(); }
    int widestLineChars() const { return widestChars; }
    // The lines held, separated by line feeds.
    QString toPlainText() const;
    // Writes the lines held, separated by line feeds, in the local 8-bit encoding. False as
    // soon as a write fails or takes nothing; flushing is the caller's.
    bool writeTo(QIODevice &device) const;

signals:
    void appended();
    void cleared();

private:
    std::deque<QByteArray> lines;
    qint64 droppedLines = 0;
    int widestChars = 0;
};
