#include "gui/accessiblewidgets.h"

#include "device/producttypes.h"
#include "gui/circle.h"
#include "gui/progressbar.h"

#include <QAbstractButton>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QMainWindow>

namespace {

class ProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ProgressBarAccessible(ProgressBar *bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text on the bar, so that the name follows what a sighted user reads there; the
    // percentage is the value, not part of the name.
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QString(bar()->format()).remove(QLatin1String("%p%")).trimmed();
        if (type == QAccessible::Value)
            return bar()->text();
        return QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override { return bar()->value(); }
    // The bar shows progress; nobody sets it from outside.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return 0; }

private:
    ProgressBar *bar() const { return static_cast<ProgressBar *>(widget()); }
};

bool isCentralWidget(QWidget *widget)
{
    auto *window = qobject_cast<QMainWindow *>(widget->parentWidget());
    return window && window->centralWidget() == widget;
}

QAccessibleInterface *windowAccessibleFactory(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("ProgressBar"))
        return new ProgressBarAccessible(static_cast<ProgressBar *>(widget));
    if (className == QLatin1String("Circle"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    // The central widget is empty: the labels and buttons are
    // the window's own children.
    if (className == QLatin1String("QWidget") && isCentralWidget(widget))
        return new QAccessibleWidget(widget, QAccessible::Pane);
    return nullptr;
}

} // namespace

void installWindowAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    QAccessible::installFactory(windowAccessibleFactory);
    installed = true;
}

void describeInstallButton(QAbstractButton *button, quint8 productType, const QString &revision)
{
    ProductInfo carried;
    carried.type = productType;
    button->setAccessibleDescription(QObject::tr("Writes firmware revision %1 to the connected %2.")
                                         .arg(revision, productDisplayName(carried)));
}
