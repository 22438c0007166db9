#pragma once

#include <QPointer>
#include <QString>

#include <memory>

struct AppConfig;
class MainWindow;
class SM_A;
class SM_B;

namespace simulator {
// Run dfu-util commands against the simulator script instead of a real device.
extern bool use;
} // namespace simulator

extern bool useLogWindow;
// The language asked for with --language; empty: the system's.
extern QString requestedLanguage;
extern QPointer<MainWindow> mainWindow;
// Created by start-up, deleted by the shutdown sequence: the worker first, then the flow.
extern std::unique_ptr<SM_A> sm_A;
extern std::unique_ptr<SM_B> sm_B;
extern AppConfig appConfig;
