#include "gui/statusannouncer.h"

#include <QAccessible>
#include <QLabel>
#include <QObject>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// The layout's texts carry markup and line breaks that only make sense on screen.
QString plainStatusText(const QString &text)
{
    const QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    return plain.simplified();
}

} // namespace

void announceStatus(QLabel *label)
{
    const QString name = plainStatusText(label->text());
    if (label->accessibleName() == name)
        return;
    label->setAccessibleName(name);
    label->setAccessibleDescription(QObject::tr("Upgrade status"));
    QAccessibleEvent alert(label, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
