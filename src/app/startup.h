#pragma once

class QApplication;

// The start-up sequence; everything it creates lives until finishApplication.
void startApplication(QApplication &app);
void connectApplicationSignals(QApplication &app);
// The shutdown sequence after the event loop has returned; returns exitCode unchanged.
int finishApplication(int exitCode);
