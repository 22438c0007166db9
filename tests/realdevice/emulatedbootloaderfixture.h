#pragma once

#include "emulatorstate.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

struct DfuUtilRun
{
    int exitCode = -1;
    QStringList out;
    QStringList err;
};

// The carried dfu-util, unpacked as in real-device mode, and a fresh emulated bootloader for
// every test function. A test class derives from it; Qt Test finds the slots below by name.
class EmulatedBootloaderFixture : public QObject
{
    Q_OBJECT

protected slots:
    void initTestCase();
    void init();

protected:
    DfuUtilRun runDfuUtil(const QStringList &arguments) const;
    QString workPath(const QString &name) const;

    QByteArray firmware;
    std::unique_ptr<QTemporaryDir> temporary;
    std::unique_ptr<EmulatorState> state;
};
