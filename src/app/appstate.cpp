#include "app/appstate.h"

namespace simulator {
bool use = false;
}

bool useLogWindow = false;
QPointer<LogWindow> logWindow;
QPointer<MainWindow> mainWindow;
AppConfig appConfig;
