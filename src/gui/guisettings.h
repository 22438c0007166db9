#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>

struct CircleSpec
{
    QString name;
    QPoint center{0, 0};
    int radius = 0;
    int pen_width = 0;
    QColor color;
};

struct LabelSpec
{
    QString id;
    QPoint position{-1, -1};
    int size = -1;
    QString font;
    QString text;
    bool create = true;
    bool white = true;
};

struct GuiSettings
{
    bool valid = false;
    QList<CircleSpec> circles;
    QList<LabelSpec> labels;
};

// Reads the layout file; a file that cannot be opened raises TextFileError.
GuiSettings loadGuiSettings(const QString &path);
GuiSettings parseGuiSettings(const QString &text);

// The first label with that id, or null (with a warning) when there is none.
const LabelSpec *findLabel(const GuiSettings &settings, const QString &id);
QString labelText(const GuiSettings &settings, const QString &id);

QString circleSpecText(const CircleSpec &circle);
QString labelSpecText(const LabelSpec &label);
QString guiSettingsText(const GuiSettings &settings);
