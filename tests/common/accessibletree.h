#pragma once

#include <QAccessible>
#include <QObject>
#include <QStringList>

// The class names of the objects below `root` that a screen reader would reach as an
// unnamed "client": objects it can say nothing about.
inline QStringList unnamedClients(QObject *root)
{
    QStringList found;
    const auto collect = [&found](QAccessibleInterface *node, const auto &self) -> void {
        if (node->role() == QAccessible::Client && node->text(QAccessible::Name).isEmpty())
            found << QString::fromLatin1(node->object() ? node->object()->metaObject()->className() : "?");
        for (int i = 0; i < node->childCount(); ++i) {
            if (QAccessibleInterface *child = node->child(i))
                self(child, self);
        }
    };
    collect(QAccessible::queryAccessibleInterface(root), collect);
    return found;
}
