#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The main window's fixed figures. Lengths are pixels at 96 DPI, multiplied by the window's
// scale.
namespace windowLayout {

constexpr QSize windowSize(665, 517);
// After centring on the screen the window moves down by this much.
constexpr int downwardShift = 50;
// The install button and the progress bar share this place.
constexpr QRect installButtonRect(207, 417, 250, 40);
constexpr QPoint installButtonCentre(installButtonRect.x() + installButtonRect.width() / 2,
                                     installButtonRect.y() + installButtonRect.height() / 2);
// Label font sizes are pixel sizes at this DPI, scaled to the screen's physical DPI.
constexpr double labelFontDpi = 110;
// Windows draws the same pixel size smaller; its label fonts grow by this factor.
constexpr double windowsLabelFontFactor = 1.3;

} // namespace windowLayout
