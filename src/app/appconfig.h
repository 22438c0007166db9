#pragma once

#include "gui/guisettings.h"

#include <QString>

struct AppConfig
{
    GuiSettings gui;
    quint8 desiredType = 0;
    QString desiredRevision;
};
