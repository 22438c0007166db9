#include "log/logview.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int textMargin = 4;

} // namespace

LogView::LogView(QWidget *parent, LogLines *shown)
    : QAbstractScrollArea(parent)
    , lines(shown ? shown : new LogLines(this))
{
    // With a fixed pitch the widest line follows from its length, without measuring each.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(lines, &LogLines::appended, this, &LogView::showLines);
    connect(lines, &LogLines::cleared, this, &LogView::showClearedLines);
    updateScrollBars();
}

void LogView::showLines()
{
    updateScrollBars();
    viewport()->update();
}

void LogView::showClearedLines()
{
    selectionAnchor = selectionEnd = -1;
    showLines();
}

QString LogView::selectedText() const
{
    QStringList selected;
    for (int row = lines->noteLines(); row < lineCount(); ++row) {
        if (isSelected(row))
            selected << line(row);
    }
    return selected.join(QLatin1Char('\n'));
}

void LogView::clearLines()
{
    lines->clear();
}

bool LogView::isSelected(int row) const
{
    const qint64 number = lines->lineNumber(row);
    return row >= lines->noteLines() && selectionAnchor >= 0 && number >= qMin(selectionAnchor, selectionEnd)
           && number <= qMax(selectionAnchor, selectionEnd);
}

int LogView::rowAt(int y) const
{
    return qBound(lines->noteLines(), verticalScrollBar()->value() + y / fontMetrics().lineSpacing(), lineCount() - 1);
}

void LogView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || lines->isEmpty())
        return QAbstractScrollArea::mousePressEvent(event);
    selectionAnchor = selectionEnd = lines->lineNumber(rowAt(event->pos().y()));
    viewport()->update();
}

void LogView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || selectionAnchor < 0 || lines->isEmpty())
        return QAbstractScrollArea::mouseMoveEvent(event);
    selectionEnd = lines->lineNumber(rowAt(event->pos().y()));
    viewport()->update();
}

void LogView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        if (selectionAnchor >= 0)
            QGuiApplication::clipboard()->setText(selectedText());
    } else if (event == QKeySequence::SelectAll) {
        if (!lines->isEmpty()) {
            selectionAnchor = lines->lineNumber(lines->noteLines());
            selectionEnd = lines->lineNumber(lineCount() - 1);
            viewport()->update();
        }
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

int LogView::visibleLines() const
{
    return qMax(1, viewport()->height() / fontMetrics().lineSpacing());
}

void LogView::updateScrollBars()
{
    // Measuring loads the view's font. A log window that is never opened never needs it,
    // so a hidden view is measured once it is shown.
    if (!isVisible())
        return;
    // A view at its end stays there: through new lines, a resize, and the lines that came
    // while it was hidden.
    QScrollBar *lineBar = verticalScrollBar();
    const bool atEnd = lineBar->value() >= lineBar->maximum();
    const int pageLines = visibleLines();
    lineBar->setRange(0, qMax(0, lineCount() - pageLines));
    lineBar->setPageStep(pageLines);
    lineBar->setSingleStep(1);
    if (atEnd)
        lineBar->setValue(lineBar->maximum());

    // Measured by a wide letter, so that the end of the longest line is in reach even
    // where the platform has no fixed-pitch font to give.
    const int contentWidth =
        lines->widestLineChars() * fontMetrics().horizontalAdvance(QLatin1Char('W')) + 2 * textMargin;
    horizontalScrollBar()->setRange(0, qMax(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().horizontalAdvance(QLatin1Char('x')));
}

void LogView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const int x = textMargin - horizontalScrollBar()->value();
    int baseline = metrics.ascent();
    for (int row = verticalScrollBar()->value();
         row < lineCount() && baseline - metrics.ascent() < viewport()->height(); ++row) {
        const bool selected = isSelected(row);
        if (selected) {
            painter.fillRect(0, baseline - metrics.ascent(), viewport()->width(), metrics.lineSpacing(),
                             palette().color(QPalette::Highlight));
        }
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(x, baseline, line(row));
        baseline += metrics.lineSpacing();
    }
}

void LogView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    updateScrollBars();
}

void LogView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void LogView::scrollContentsBy(int, int)
{
    viewport()->update();
}
