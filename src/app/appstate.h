#pragma once

#include "app/appconfig.h"

#include <QPointer>

class LogWindow;
class MainWindow;

namespace simulator {
// Run dfu-util commands against the simulator script instead of a real device.
extern bool use;
}

extern bool useLogWindow;
extern QPointer<LogWindow> logWindow;
extern QPointer<MainWindow> mainWindow;
extern AppConfig appConfig;
