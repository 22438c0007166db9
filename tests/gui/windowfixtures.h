#pragma once

#include "flow/sm_b.h"
#include "gui/appconfig.h"
#include "gui/mainwindow.h"

#include "scriptedworker.h"

#include <QString>

#include <memory>

// A layout with short, plain status texts.
extern const QString statusLayout;

void settle();

// A window built from the layout, carrying firmware of type 140 revision D3.
struct WindowFixture
{
    explicit WindowFixture(const QString &layout, double scale = 1.0, bool simulatorMode = false);

    AppConfig config;
    std::unique_ptr<MainWindow> window;
};

// A real flow over a scripted worker, joined to such a window the way the program joins them.
struct FlowAndWindow : WindowFixture
{
    explicit FlowAndWindow(const QString &layout = statusLayout);

    bool start();
    // Steps are what the worker reports (reportFromWorker) or what the user does: "click",
    // "A key".
    void perform(const QString &step);

    ScriptedWorker worker;
    SM_B flow;
};
