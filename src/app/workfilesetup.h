#pragma once

#include "base/startupfailure.h"
#include "dfu/dfuoperations.h"

#include <memory>

// Makes the work directory, unpacks the work files and starts the test run of dfu-util, in
// this order; finish() waits for the test's verdict. The first of these that fails ends the
// preparation. A dfu-util that runs but prints an unexpected version is no failure here: it
// may still work.
class WorkFilePreparation
{
public:
    explicit WorkFilePreparation(const DfuRunOptions &options);
    ~WorkFilePreparation();
    WorkFilePreparation(const WorkFilePreparation &) = delete;
    WorkFilePreparation &operator=(const WorkFilePreparation &) = delete;

    // Called once.
    StartupFailure finish();

private:
    StartupFailure unpackFailure;
    std::unique_ptr<DfuUtilExecutionTest> test;
};
