#pragma once

#include "dfu/dfucommand.h"
#include "dfu/dfurunner.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts the process-wide runner settings back as they were when it was made.
class DfuSettingsGuard
{
public:
    DfuSettingsGuard()
        : table(dfuCommandTable)
        , directory(dfuToolDirectory)
    {}

    ~DfuSettingsGuard()
    {
        dfuCommandTable = table;
        dfuToolDirectory = directory;
    }

    DfuSettingsGuard(const DfuSettingsGuard &) = delete;
    DfuSettingsGuard &operator=(const DfuSettingsGuard &) = delete;

private:
    const QMap<int, DfuCommandLine> table;
    const QString directory;
};
