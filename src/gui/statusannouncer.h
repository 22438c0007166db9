#pragma once

class QLabel;

// Names the status label by its plain text (Qt reports the new name) and raises the change as an
// alert, so that a screen reader speaks the new status without the user moving to it.
void announceStatus(QLabel *label);
