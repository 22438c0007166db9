#pragma once

struct StartupFailure;
class QMessageBox;
class QWidget;

// Tells the user why no device will be read: the step of start-up that failed, in which
// folder, why, and what to do. The box is not modal and this returns at once, so neither
// start-up nor a run without anyone at the screen waits for it. It is a child of `parent`
// and deletes itself when closed.
QMessageBox *showStartupFailure(QWidget *parent, const StartupFailure &failure);

// Tells the user that this start is refused because the tool already runs. Waits for the
// box to be closed, except on a platform that shows nothing to anyone (offscreen, minimal).
void showAnotherInstanceRunning();
