#include "fuzzsupport.h"

#include "gui/guisettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

void checkRecordCounts(const QString &text, const GuiSettings &settings)
{
    // Text that is no JSON object reads as an empty root, and so as no records.
    const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
    fuzz::require(settings.labels.size() == root.value(QLatin1String("labels")).toArray().size(),
                  "one label per element of the labels array");
    fuzz::require(settings.circles.size() == root.value(QLatin1String("circles")).toArray().size(),
                  "one circle per element of the circles array");
}

int indexOf(const GuiSettings &settings, const LabelSpec *label)
{
    int index = 0;
    while (index < settings.labels.size() && &settings.labels.at(index) != label)
        ++index;
    return index;
}

void checkLookups(const GuiSettings &settings)
{
    for (int i = 0; i < settings.labels.size(); ++i) {
        const LabelSpec *found = findLabel(settings, settings.labels.at(i).id);
        fuzz::require(found && found->id == settings.labels.at(i).id, "every label is found by its id");
        fuzz::require(indexOf(settings, found) <= i, "the first label with an id wins");
    }
}

} // namespace

// Input: a layout file, read as the tool reads it (UTF-8, up to a NUL).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::inputText(fuzz::inputBytes(data, size));
    const GuiSettings settings = parseGuiSettings(text);
    fuzz::require(settings.valid, "every text yields a valid record");
    checkRecordCounts(text, settings);
    checkLookups(settings);
    // The log text of every outcome must build without fault.
    guiSettingsText(settings);
    return 0;
}
