#include "app/appstate.h"

namespace simulator {
bool use = false;
}

bool useLogWindow = false;
AppConfig appConfig;
