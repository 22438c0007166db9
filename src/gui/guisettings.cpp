#include "gui/guisettings.h"

#include "base/textfile.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {

// A whole number that fits into 32 bits; anything else (other types, fractions,
// numbers out of range) reads as 0.
int wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max()) {
        return 0;
    }
    return int(number);
}

bool flag(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

CircleSpec readCircle(const QJsonObject &object)
{
    CircleSpec circle;
    circle.name = object.value(QLatin1String("name")).toString();
    const QJsonObject center = object.value(QLatin1String("center")).toObject();
    circle.center =
        QPoint(wholeNumber(center.value(QLatin1String("x"))), wholeNumber(center.value(QLatin1String("y"))));
    circle.radius = wholeNumber(object.value(QLatin1String("radius")));
    circle.pen_width = wholeNumber(object.value(QLatin1String("pen_width")));
    circle.color = QColor(object.value(QLatin1String("color")).toString());
    return circle;
}

LabelSpec readLabel(const QJsonObject &object)
{
    LabelSpec label;
    if (object.contains(QLatin1String("id")))
        label.id = object.value(QLatin1String("id")).toString();
    if (object.contains(QLatin1String("position"))) {
        const QJsonObject position = object.value(QLatin1String("position")).toObject();
        if (position.contains(QLatin1String("x")))
            label.position.setX(wholeNumber(position.value(QLatin1String("x"))));
        if (position.contains(QLatin1String("y")))
            label.position.setY(wholeNumber(position.value(QLatin1String("y"))));
    }
    if (object.contains(QLatin1String("size")))
        label.size = wholeNumber(object.value(QLatin1String("size")));
    if (object.contains(QLatin1String("font")))
        label.font = object.value(QLatin1String("font")).toString();
    if (object.contains(QLatin1String("create")))
        label.create = flag(object.value(QLatin1String("create")));
    if (object.contains(QLatin1String("white")))
        label.white = flag(object.value(QLatin1String("white")));
    if (object.contains(QLatin1String("text")))
        label.text = object.value(QLatin1String("text")).toString();
    return label;
}

QString textIf(bool condition, const char *text)
{
    return condition ? QString::fromLatin1(text) : QString();
}

} // namespace

GuiSettings loadGuiSettings(const QString &path)
{
    return parseGuiSettings(readTextFile(path));
}

GuiSettings parseGuiSettings(const QString &text)
{
    GuiSettings settings;
    // Qt's reader keeps raw line breaks inside strings, which the carried file has.
    const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();

    for (const QJsonValue &circle : root.value(QLatin1String("circles")).toArray())
        settings.circles.append(readCircle(circle.toObject()));
    for (const QJsonValue &label : root.value(QLatin1String("labels")).toArray())
        settings.labels.append(readLabel(label.toObject()));

    settings.valid = true;
    return settings;
}

const LabelSpec *findLabel(const GuiSettings &settings, const QString &id)
{
    for (const LabelSpec &label : settings.labels) {
        if (label.id == id)
            return &label;
    }
    qWarning() << "No matching label with id" << id << "found";
    return nullptr;
}

QString labelText(const GuiSettings &settings, const QString &id)
{
    const LabelSpec *label = findLabel(settings, id);
    return label ? label->text : QString();
}

QString circleSpecText(const CircleSpec &circle)
{
    return QStringLiteral("Circle '%1': (%2,%3), r=%4, w=%5, color=%6")
        .arg(circle.name, QString::number(circle.center.x()), QString::number(circle.center.y()),
             QString::number(circle.radius), QString::number(circle.pen_width), circle.color.name(QColor::HexArgb));
}

QString labelSpecText(const LabelSpec &label)
{
    // One multi-argument arg() call: texts may hold "%1" themselves, which a chain of
    // arg() calls would replace as well.
    return QStringLiteral("Label '%1': (%2,%3) {%4%5%6} font='%7':%8: '%9'")
        .arg(label.id, QString::number(label.position.x()), QString::number(label.position.y()),
             textIf(!label.white, "not-white"), textIf(!label.white && !label.create, " "),
             textIf(!label.create, "no-create"), label.font, QString::number(label.size), label.text);
}

QString guiSettingsText(const GuiSettings &settings)
{
    QString text = QStringLiteral("GUI settings:\n");
    if (!settings.valid)
        return text + QStringLiteral("\tInvalid\n");
    for (const CircleSpec &circle : settings.circles)
        text += QLatin1Char('\t') + circleSpecText(circle) + QLatin1Char('\n');
    for (const LabelSpec &label : settings.labels)
        text += QLatin1Char('\t') + labelSpecText(label) + QLatin1Char('\n');
    return text;
}
