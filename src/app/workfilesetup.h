#pragma once

#include "base/startupfailure.h"
#include "dfu/dfurunner.h"

// Makes the work directory, unpacks the work files and test-runs dfu-util, in this order;
// the first of these that fails ends the preparation. A dfu-util that runs but prints an
// unexpected version is no failure here: it may still work.
StartupFailure prepareWorkFiles(const DfuRunOptions &options);
