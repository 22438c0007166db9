#pragma once

// Lets assistive technology read the log view's lines: the view paints them itself, so Qt
// alone sees only an empty area. Installing it more than once has no further effect.
void installLogViewAccessibility();
