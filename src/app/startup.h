#pragma once

class QApplication;

// The start-up sequence; everything it creates lives until finishApplication. False when
// the start is refused because another instance runs: the program then ends with code 1.
bool startApplication(QApplication &app);
void connectApplicationSignals(QApplication &app);
// The shutdown sequence after the event loop has returned; returns exitCode unchanged.
int finishApplication(int exitCode);
