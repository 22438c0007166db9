#pragma once

#include "dfu/dfucommand.h"

#include <QString>
#include <QStringList>

struct DfuRunResult
{
    int exitCode = 0;    // -1 when the child did not end normally or could not be started
    QString output;      // standard output as UTF-8, up to the first NUL byte
    QString errorOutput; // standard error, decoded the same way: dfu-util's warnings
};

// Runs one command of dfuCommandTable with the extra arguments after the fixed ones,
// blocking until the child ends. A child still running after dfuFirstWaitMs is
// reported and then waited for without limit: it is never killed.
DfuRunResult runDfuCommand(DfuCommand command, const QStringList &extraArguments = {});

// 30000 ms; tests lower it to see the report without waiting that long.
extern int dfuFirstWaitMs;
