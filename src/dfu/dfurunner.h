#pragma once

#include "dfu/dfucommand.h"
#include "dfu/dfuprogress.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct DfuRunResult
{
    int exitCode = 0;    // -1 when the child did not end normally, could not be started or was stopped
    QString output;      // standard output as UTF-8, up to the first NUL byte and at most 1 MiB
    QString errorOutput; // standard error, decoded and capped the same way: dfu-util's warnings
    QString startError;  // why the child could not be started at all; empty once it ran
};

// A child still running after this long is reported. A listing is then ended, since it
// never legitimately takes that long; any other run (a slow erase) is waited for on.
constexpr int defaultFirstWaitMs = 30000;

struct DfuRunOptions
{
    int firstWaitMs = defaultFirstWaitMs;
    // Asked every few tens of milliseconds while the child runs; once it answers true the
    // child is ended and the run returns -1.
    std::function<bool()> stopRequested;
    // Called on the running thread for each new step of the bar dfu-util draws, as the
    // output arrives.
    DfuProgressReader::Report progress;
};

// One command of dfuCommandTable with the extra arguments after the fixed ones, started
// when constructed; finish() blocks until the child ends, is stopped, or (a listing)
// outlives the first wait. In between the caller may go on with other work; the child's
// output is taken in, and a stop noticed, only once finish() waits.
// The program must be named by an absolute path: a bare name would start whatever
// dfu-util the search path happens to hold.
class DfuRun
{
public:
    DfuRun(DfuCommand command, const QStringList &extraArguments = {}, const DfuRunOptions &options = {});
    ~DfuRun();
    DfuRun(const DfuRun &) = delete;
    DfuRun &operator=(const DfuRun &) = delete;

    // Called once; a child not waited for is ended and reaped by the destructor.
    DfuRunResult finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// A DfuRun started and finished at once.
DfuRunResult runDfuCommand(DfuCommand command, const QStringList &extraArguments = {},
                           const DfuRunOptions &options = {});
