#pragma once

#include <QAccessible>
#include <QObject>
#include <QStringList>

// The class names of the objects below `root` that a screen reader would reach as an
// unnamed "client", or, with `emptyToo`, as any unnamed object without children: objects it
// can say nothing about.
inline QStringList unnamedClients(QObject *root, bool emptyToo = false)
{
    QStringList found;
    const auto collect = [&found, emptyToo](QAccessibleInterface *node, const auto &self) -> void {
        const bool unnamed = node->text(QAccessible::Name).isEmpty();
        if (unnamed && (node->role() == QAccessible::Client || (emptyToo && node->childCount() == 0)))
            found << QString::fromLatin1(node->object() ? node->object()->metaObject()->className() : "?");
        for (int i = 0; i < node->childCount(); ++i) {
            if (QAccessibleInterface *child = node->child(i))
                self(child, self);
        }
    };
    collect(QAccessible::queryAccessibleInterface(root), collect);
    return found;
}
