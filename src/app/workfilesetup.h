#pragma once

#include "dfu/dfurunner.h"

#include <QString>

// The start-up step after whose failure no device can be read, with what the user needs
// to mend it.
struct StartupFailure
{
    enum Step { None, CreateWorkFolder, ExtractWorkFiles, StartDfuUtil };

    Step step = None;
    QString folder;
    QString reason;
    QString remedy;

    bool failed() const { return step != None; }
};

// What the step was to do, as in "could not <text> in <folder>".
const char *startupStepText(StartupFailure::Step step);

// Makes the work directory, unpacks the work files and test-runs dfu-util, in this order;
// the first of these that fails ends the preparation. A dfu-util that runs but prints an
// unexpected version is no failure here: it may still work.
StartupFailure prepareWorkFiles(const DfuRunOptions &options);
