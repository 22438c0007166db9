#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The code of the original texts, and of the language shown when no carried one fits.
extern const QString originalLanguage;

// The languages whose catalogues the program carries, English included, sorted; the
// pseudo-language for testing is carried too but not listed.
QStringList carriedLanguages();

// The first of the user's languages, in their order, that a catalogue covers: the catalogue's
// code ("zh_CN" for "zh-Hans-CN", "de" for "de-AT"), or English when none is carried.
QString languageForUser(const QStringList &uiLanguages, const QStringList &carried);

// Loads the catalogue of the requested language, or of the system's languages when none is
// requested, and installs it for the whole program. Returns the code chosen, or an empty
// text when the requested language is not carried.
QString installTranslation(QCoreApplication &app, const QString &requested);

void logLanguageLine(const QString &language);
