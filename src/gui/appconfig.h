#pragma once

#include "gui/guisettings.h"

#include <QString>

// What the main window is built from: the layout and the carried firmware's type and revision.
struct AppConfig
{
    GuiSettings gui;
    quint8 desiredType = 0;
    QString desiredRevision;
};
