#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The main window's fixed figures. Lengths are pixels at layoutDpi, multiplied by the window's
// scale.
namespace windowLayout {

// The logical DPI at which the window's scale is 1.
constexpr double layoutDpi = 96.0;
constexpr QSize windowSize(665, 517);
// After centring on the screen the window moves down by this much.
constexpr int downwardShift = 50;
// The install button and the progress bar share this place.
constexpr QRect installButtonRect(207, 417, 250, 40);
constexpr QPoint installButtonCentre(installButtonRect.x() + installButtonRect.width() / 2,
                                     installButtonRect.y() + installButtonRect.height() / 2);
// The carried revision and its heading are right-aligned in a column of this width, whatever
// their text, so that they end where the layout expects.
constexpr int revisionLabelWidth = 228;
// A label that wraps keeps this much room to the window's right edge.
constexpr int rightMargin = 32;
// Label font sizes are pixel sizes at this DPI, scaled to the screen's physical DPI.
constexpr double labelFontDpi = 110;
// Windows draws the same pixel size smaller; its label fonts grow by this factor.
constexpr double windowsLabelFontFactor = 1.3;
// The progress bar's animations, in seconds: a generous guess at the write's length, and the
// quick read-back.
constexpr double upgradeAnimationSeconds = 100.0;
constexpr double verifyAnimationSeconds = 0.5;
// A write whose bar has not moved for this long is said to be waiting for the device.
constexpr int stallNoteSeconds = 10;
// How long the background stays decoded after the window was last painted; during a write
// the bar repaints it many times a second.
constexpr int backgroundKeepMs = 3000;

} // namespace windowLayout
