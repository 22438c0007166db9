#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

class EmulatorState;

// The devices the Linux end-to-end tests start the program against, as the environment
// that points the program at them.

// The simulator's prepared configuration `config` (see its setup_prepared_config), kept in
// the folder `folder` below `stateRoot`, named after the configuration by default.
QProcessEnvironment simulatorDevice(const QString &stateRoot, const QString &config, const QString &folder = QString());
// The emulated bootloader with this state, in real-device mode.
QProcessEnvironment emulatedDevice(const EmulatorState &state);
// Prepares an emulated device with old firmware and the timing of a product.
bool prepareRealisticDevice(const EmulatorState &state);
// The firmware image the program carries.
QByteArray carriedFirmware();
