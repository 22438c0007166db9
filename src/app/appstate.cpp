#include "app/appstate.h"

#include "gui/appconfig.h"
#include "flow/sm_b.h"
#include "worker/sm_a.h"

namespace simulator {
bool use = false;
}

bool useLogWindow = false;
QString requestedLanguage;
QPointer<MainWindow> mainWindow;
std::unique_ptr<SM_A> sm_A;
std::unique_ptr<SM_B> sm_B;
AppConfig appConfig;
