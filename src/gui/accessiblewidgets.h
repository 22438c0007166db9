#pragma once

#include <QString>

// Lets assistive technology read the main window's own widgets: the progress bar by the
// text it shows and its value, the rings as pictures, the central widget as the plain pane it
// is. Installing it more than once has no further effect.
void installWindowAccessibility();

class QAbstractButton;

// Tells a screen reader user what the install button will write, and to which product.
void describeInstallButton(QAbstractButton *button, quint8 productType, const QString &revision);
