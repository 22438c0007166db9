#pragma once

#include "log/loglines.h"

#include <QAbstractScrollArea>

// The log window's read-only text: only the lines in sight are laid out and painted, so a
// long log does not take seconds to show. Lines are not wrapped; a horizontal scroll bar
// reaches the ends of long ones. Whole lines are selected with the mouse (or all with
// Ctrl+A) and copied with Ctrl+C.
class LogView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int maxLines = LogLines::maxLines;

    // Shows lines held elsewhere, which must outlive the view, or without them its own.
    explicit LogView(QWidget *parent = nullptr, LogLines *shown = nullptr);

    LogLines *heldLines() const { return lines; }

    // Appends the text as a new paragraph, a line break in it starting another line; markup
    // is shown as written. A view that was at its end follows it.
    void appendLine(const QString &text) { lines->append(text); }
    // Lines held, the note about dropped lines included.
    int lineCount() const { return lines->lineCount(); }
    QString line(int row) const { return lines->line(row); }
    // The lines held, separated by line feeds.
    QString toPlainText() const { return lines->toPlainText(); }
    // The selected lines, separated by line feeds; empty without a selection.
    QString selectedText() const;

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
    void showLines();
    void showClearedLines();
    void updateScrollBars();
    int visibleLines() const;
    int rowAt(int y) const;
    bool isSelected(int row) const;

    LogLines *lines;
    qint64 selectionAnchor = -1;
    qint64 selectionEnd = -1;
};
