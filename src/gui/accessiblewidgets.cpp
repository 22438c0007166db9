#include "gui/accessiblewidgets.h"

#include "device/producttypes.h"
#include "gui/circle.h"
#include "gui/progressbar.h"

#include <QAbstractButton>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QMainWindow>

namespace {

class ProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ProgressBarAccessible(ProgressBar *bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar)
    {}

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

// The labels, the button and the bar are the window's own children. Its central widget is
// empty and the circles are decoration: both are left out, so that a screen reader's review
// does not land on an object that has nothing to say.
class MainWindowAccessible : public QAccessibleWidget
{
public:
    explicit MainWindowAccessible(QMainWindow *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {}

    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = shownChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(shownChildren().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    QList<QWidget *> shownChildren() const
    {
        const auto *window = static_cast<QMainWindow *>(widget());
        QList<QWidget *> children;
        for (QObject *object : window->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !qobject_cast<QFocusFrame *>(child) && !qobject_cast<Circle *>(child)
                && child != window->centralWidget())
                children << child;
        }
        return children;
    }
};

QAccessibleInterface *windowAccessibleFactory(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("ProgressBar"))
        return new ProgressBarAccessible(static_cast<ProgressBar *>(widget));
    if (className == QLatin1String("Circle"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (className == QLatin1String("MainWindow"))
        return new MainWindowAccessible(static_cast<QMainWindow *>(widget));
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
    button->setAccessibleDescription(
        QObject::tr("Writes firmware revision %1 to the connected %2.").arg(revision, productDisplayName(carried)));
}
