#pragma once

#include <QAbstractState>
#include <QMetaType>
#include <QStateMachine>
#include <QString>
#include <QStringList>

// The upgrade flow's states by the names the machine gives them.
inline const QString stateB1 = QStringLiteral("B1: No (DFU-SE) dev. conn.");
inline const QString stateB2 = QStringLiteral("B2: Conn. to (DFU-SE) dev. with diff. FW rev.");
inline const QString stateB3 = QStringLiteral("B3: Upgrading FW");
inline const QString stateB4 = QStringLiteral("B4: Uploading and verifying FW");
inline const QString stateB6 = QStringLiteral("B6: FW in dev. matches");
inline const QString stateB7 = QStringLiteral("B7: FW in dev. differs");
inline const QString stateB8 = QStringLiteral("B8: Invalid (DFU-SE) dev. conn.");
inline const QString stateB9 = QStringLiteral("B9: Conn. to (DFU-SE) dev. with Empty OTP.");

// The machine's active states, joined by "|".
inline QString activeStates(const QStateMachine &machine)
{
    QStringList names;
    for (const QAbstractState *state : machine.configuration())
        names << state->objectName();
    return names.join(QLatin1Char('|'));
}
