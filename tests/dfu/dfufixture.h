#pragma once

#include "dfu/dfucommand.h"

#include <QString>
#include <QStringList>

// The small program that stands in for dfu-util (fixtures/child.cpp).
inline QString fixtureProgram()
{
    return QStringLiteral(DFU_FIXTURE_PROGRAM);
}

inline void useFixture(DfuCommand command, const QStringList &arguments)
{
    dfuCommandTable[command] = {fixtureProgram(), arguments};
}
