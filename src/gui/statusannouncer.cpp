#include "gui/statusannouncer.h"

#include <QAccessible>
#include <QLabel>
#include <QTextDocument>
#include <QTextDocumentFragment>

QString plainStatusText(const QString &text)
{
    const QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    return plain.simplified();
}

void announceStatus(QLabel *label)
{
    const QString name = plainStatusText(label->text());
    if (label->accessibleName() == name)
        return;
    label->setAccessibleName(name);
    QAccessibleEvent nameChanged(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleEvent alert(label, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
