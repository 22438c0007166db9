#include "base/startupfailure.h"

const char *startupStepText(StartupFailure::Step step)
{
    switch (step) {
    case StartupFailure::CreateWorkFolder:
        return "create its work folder";
    case StartupFailure::ExtractWorkFiles:
        return "unpack its work files";
    case StartupFailure::StartDfuUtil:
        return "start dfu-util";
    case StartupFailure::None:
        break;
    }
    return "";
}
