#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>

#include <deque>

class QIODevice;

// The log window's read-only text: the newest lines only, each kept as UTF-8, and only the
// lines in sight are laid out and painted. So a tool left running for days neither fills
// the memory nor takes seconds to show its log. Once older lines have been dropped, the
// first line says how many. Lines are not wrapped; a horizontal scroll bar reaches the
// ends of long ones. Whole lines are selected with the mouse (or all with Ctrl+A) and
// copied with Ctrl+C.
class LogView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int maxLines = 100000;

    explicit LogView(QWidget *parent = nullptr);

    // Appends the text as a new paragraph, a line break in it starting another line; markup
    // is shown as written. A view that was at its end follows it.
    void appendLine(const QString &text);
    // Lines held, the note about dropped lines included.
    int lineCount() const;
    QString line(int row) const;
    // The lines held, separated by line feeds.
    QString toPlainText() const;
    // The selected lines, separated by line feeds; empty without a selection.
    QString selectedText() const;
    // Writes the lines held, separated by line feeds, in the local 8-bit encoding. False as
    // soon as a write fails or takes nothing; flushing is the caller's.
    bool writeTo(QIODevice &device) const;

public slots:
    void clearLines();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void dropOldestLines();
    void updateScrollBars();
    int noteLines() const { return droppedLines > 0 ? 1 : 0; }
    int visibleLines() const;
    int rowAt(int y) const;
    // Lines are numbered from the first one ever appended, so that a selection stays on its
    // lines while older ones are dropped.
    qint64 lineNumber(int row) const { return droppedLines + row - noteLines(); }
    bool isSelected(int row) const;

    std::deque<QByteArray> lines;
    qint64 droppedLines = 0;
    int widestLineChars = 0;
    qint64 selectionAnchor = -1;
    qint64 selectionEnd = -1;
};
