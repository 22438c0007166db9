#pragma once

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
