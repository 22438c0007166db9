#include "log/logview.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIODevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// Lines are gathered into writes of about this size, each one checked.
constexpr int writeChunkBytes = 64 * 1024;
constexpr int textMargin = 4;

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

LogView::LogView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // With a fixed pitch the widest line follows from its length, without measuring each.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    updateScrollBars();
}

void LogView::appendLine(const QString &text)
{
    for (const QString &part : text.split(QLatin1Char('\n'))) {
        lines.push_back(part.toUtf8());
        // The conversion reserves three bytes a character; a held line keeps only its own.
        lines.back().squeeze();
        widestLineChars = qMax(widestLineChars, part.size());
    }
    dropOldestLines();
    updateScrollBars();
    viewport()->update();
}

void LogView::dropOldestLines()
{
    while (lines.size() > std::size_t(maxLines)) {
        lines.pop_front();
        ++droppedLines;
    }
}

int LogView::lineCount() const
{
    return noteLines() + int(lines.size());
}

QString LogView::line(int row) const
{
    if (row < noteLines()) {
        return tr("%1 older lines were dropped; the log window keeps the last %2 lines.")
            .arg(droppedLines)
            .arg(maxLines);
    }
    return QString::fromUtf8(lines.at(std::size_t(row - noteLines())));
}

QString LogView::toPlainText() const
{
    QStringList all;
    for (int row = 0; row < lineCount(); ++row)
        all << line(row);
    return all.join(QLatin1Char('\n'));
}

bool LogView::writeTo(QIODevice &device) const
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

QString LogView::selectedText() const
{
    QStringList selected;
    for (int row = noteLines(); row < lineCount(); ++row) {
        if (isSelected(row))
            selected << line(row);
    }
    return selected.join(QLatin1Char('\n'));
}

void LogView::clearLines()
{
    lines.clear();
    droppedLines = 0;
    widestLineChars = 0;
    selectionAnchor = selectionEnd = -1;
    updateScrollBars();
    viewport()->update();
}

bool LogView::isSelected(int row) const
{
    const qint64 number = lineNumber(row);
    return row >= noteLines() && selectionAnchor >= 0 && number >= qMin(selectionAnchor, selectionEnd)
           && number <= qMax(selectionAnchor, selectionEnd);
}

int LogView::rowAt(int y) const
{
    return qBound(noteLines(), verticalScrollBar()->value() + y / fontMetrics().lineSpacing(), lineCount() - 1);
}

void LogView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || lines.empty())
        return QAbstractScrollArea::mousePressEvent(event);
    selectionAnchor = selectionEnd = lineNumber(rowAt(event->pos().y()));
    viewport()->update();
}

void LogView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || selectionAnchor < 0 || lines.empty())
        return QAbstractScrollArea::mouseMoveEvent(event);
    selectionEnd = lineNumber(rowAt(event->pos().y()));
    viewport()->update();
}

void LogView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        if (selectionAnchor >= 0)
            QGuiApplication::clipboard()->setText(selectedText());
    } else if (event == QKeySequence::SelectAll) {
        if (!lines.empty()) {
            selectionAnchor = lineNumber(noteLines());
            selectionEnd = lineNumber(lineCount() - 1);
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
    const int contentWidth = widestLineChars * fontMetrics().horizontalAdvance(QLatin1Char('W')) + 2 * textMargin;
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
