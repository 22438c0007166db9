#pragma once

#include <QString>

// The program's log lines that the end-to-end tests wait for, as the log window's handler
// writes them to standard error.
inline QString infoLine(const QString &text)
{
    return QStringLiteral("Info: %1 ((null):0, (null))").arg(text);
}

inline QString enteredLine(const QString &state)
{
    return QStringLiteral("Debug: \"SM_B: entered %1\"").arg(state);
}

// The line the flow writes for each signal it receives.
inline QString signalLine(const QString &name)
{
    return QStringLiteral("Debug: \"SM_B: /sig_%1\"").arg(name);
}

inline const QString buttonEnabled = infoLine(QStringLiteral("MainWindow downloadMode: setEnabled true"));
inline const QString upgradeOffered = enteredLine(QStringLiteral("B2: Conn. to (DFU-SE) dev. with diff. FW rev."));
inline const QString upgrading = enteredLine(QStringLiteral("B3: Upgrading FW"));
inline const QString verifying = enteredLine(QStringLiteral("B4: Uploading and verifying FW"));
inline const QString matches = enteredLine(QStringLiteral("B6: FW in dev. matches"));
inline const QString differs = enteredLine(QStringLiteral("B7: FW in dev. differs"));
inline const QString refused = enteredLine(QStringLiteral("B8: Invalid (DFU-SE) dev. conn."));
inline const QString noDevice = enteredLine(QStringLiteral("B1: No (DFU-SE) dev. conn."));
