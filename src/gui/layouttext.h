#pragma once

#include <QString>
#include <QStringList>

// The layout file holds its texts in English with their markup. A translator sees only the
// phrases between the tags, each without the white space around it; placeholders alone are
// not phrases. The phrases are translated in the context "Layout".
QStringList layoutPhrases(const QString &text);
QString translatedLayoutText(const QString &text);
