#pragma once

#include <QPointer>

#include <memory>

struct AppConfig;
class MainWindow;
class SM_A;
class SM_B;

namespace simulator {
// Run dfu-util commands against the simulator script instead of a real device.
extern bool use;
}

extern bool useLogWindow;
extern QPointer<MainWindow> mainWindow;
// Created by start-up, deleted by the shutdown sequence: the worker first, then the flow.
extern std::unique_ptr<SM_A> sm_A;
extern std::unique_ptr<SM_B> sm_B;
extern AppConfig appConfig;
