#pragma once

#include <QString>

// Why Qt could not open a window with these arguments and this environment: the platform
// plugin that is missing or cannot be loaded, or the X display that cannot be reached.
// Empty when a window can be opened. Run before the application object exists, which Qt
// would otherwise end with an abort and a generic advice to reinstall.
QString platformProblem(int argc, char **argv);
