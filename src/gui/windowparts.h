#pragma once

#include <QList>
#include <QString>

struct AppConfig;
struct CircleSpec;
class InstallButton;
class QLabel;
class QRect;
class QWidget;

// Builds the main window's parts from the layout file. Every length in the layout is at the
// layout's DPI and is multiplied by the window's scale here.

// The layout entry whose label is the status line; its text is also shown when no device is
// connected.
inline const QLatin1String statusLineId("status_noDev");

// The font scale of the labels, set by the first label with a font size and kept for the rest
// of the process: the screen's physical DPI does not change under a running window.
extern double labelFontScale;

// Gives the window its fixed size and its place on the primary screen: centred, then moved down.
void placeWindow(QWidget *window, double scale);

// The place that the install button and the progress bar share.
QRect installAreaRect(double scale);

// Shows the window and creates its labels in layout order. The "8b2" entry gives the button
// its text instead of a label. Returns the status line's label, or null when the layout does
// not create one.
QLabel *createLabels(const AppConfig &config, QWidget *window, bool simulatorMode, double scale, InstallButton *button);

// A text that would leave the window, as a translation may, wraps short of the window's right
// edge and the label grows downwards; a text that stays inside is left as the layout placed it.
void keepWithinWindow(QLabel *label, double scale);

// Creates the layout's rings at the window's scale.
void createScaledCircles(const QList<CircleSpec> &circles, QWidget *window, double scale);
