#include "log/logviewaccessible.h"

#include "log/logview.h"

#include <QAccessibleWidget>

namespace {

// The lines held, as one read-only text with line feeds between them. A client may ask
// for any range at any time, also while lines are added or dropped, so every offset is
// clamped to the text as it is at that moment.
class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit LogViewAccessible(LogView *view)
        : QAccessibleWidget(view, QAccessible::EditableText)
    {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
            return LogView::tr("Log lines");
        if (type == QAccessible::Value)
            return view()->toPlainText();
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }

    // The scroll bars and the viewport are the view's own machinery, not content.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = view()->toPlainText();
        const int start = qBound(0, startOffset, all.size());
        const int end = endOffset < 0 ? all.size() : qBound(start, endOffset, all.size());
        return all.mid(start, end - start);
    }
    int characterCount() const override { return view()->toPlainText().size(); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    LogView *view() const { return static_cast<LogView *>(widget()); }
};

QAccessibleInterface *logViewAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("LogView"))
        return new LogViewAccessible(static_cast<LogView *>(object));
    return nullptr;
}

} // namespace

void installLogViewAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    QAccessible::installFactory(logViewAccessibleFactory);
    installed = true;
}
