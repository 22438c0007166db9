#pragma once

#include <QString>

class QLabel;

// The status line as a screen reader hears it: the layout's texts carry markup and line
// breaks that only make sense on screen.
QString plainStatusText(const QString &text);

// Names the label by its plain text (Qt reports the new name) and raises the change as an
// alert, so that a screen reader speaks the new status without the user moving to it.
void announceStatus(QLabel *label);
