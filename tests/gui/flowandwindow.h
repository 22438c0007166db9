#pragma once

#include "flow/sm_b.h"
#include "gui/appconfig.h"
#include "gui/mainwindow.h"

#include "scriptedworker.h"

#include <QString>

#include <memory>

// A layout with short, plain status texts.
extern const QString flowLayout;

void settle();

// A real flow over a scripted worker, joined to a real window the way the program joins
// them, carrying firmware of type 140 revision D3.
struct FlowAndWindow
{
    explicit FlowAndWindow(const QString &layout = flowLayout);

    bool start();
    // Steps are what the worker reports (reportFromWorker) or what the user does: "click",
    // "A key".
    void perform(const QString &step);

    ScriptedWorker worker;
    SM_B flow;
    AppConfig config;
    std::unique_ptr<MainWindow> window;
};
