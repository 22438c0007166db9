#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// Tells the user why no device will be read: the work folder could not be created.
// The box is not modal and this returns at once, so neither start-up nor a run without
// anyone at the screen waits for it. It is a child of `parent` and deletes itself when
// closed.
QMessageBox *showWorkDirectoryFailure(QWidget *parent, const QString &folder, const QString &reason);
