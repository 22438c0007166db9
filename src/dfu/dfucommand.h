#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The dfu-util runs the tool knows. The values are the keys of dfuCommandTable.
enum DfuCommand {
    Version = 0,
    List = 1,
    UploadOtp = 2,
    UploadFwInfo = 3,
    UploadFw = 4,
    DownloadFw = 5,
    SetupPreparedConfig = 6,
};

struct DfuCommandLine
{
    QString program = QStringLiteral("dfu-util");
    QStringList arguments;
};

// One entry per DfuCommand, filled before main() runs. Only start-up writes it (the
// simulator set-up); afterwards it is only read, also from the device worker thread.
extern QMap<int, DfuCommandLine> dfuCommandTable;

// The table's entry for command, read without a lookup that could insert into the table.
DfuCommandLine dfuCommandLine(DfuCommand command);

// Folder in which the table's programs are looked for; empty means "as written".
extern QString dfuToolDirectory;
