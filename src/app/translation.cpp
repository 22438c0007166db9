#include "app/translation.h"

#include "base/resourcepages.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

const QString originalLanguage = QStringLiteral("en");

namespace {

const QString catalogueFolder = QStringLiteral(":/translations");
const QString cataloguePrefix = QStringLiteral("upgrade_");
const QString pseudoLanguage = QStringLiteral("pseudo");

bool isCarried(const QString &language)
{
    return language == pseudoLanguage || carriedLanguages().contains(language);
}

// Listing the catalogues brings their pages in with the program's pages around them; what
// the chosen one is asked for later is read again as it is needed.
void releaseCataloguePages()
{
    QStringList paths;
    for (const QFileInfo &file : QDir(catalogueFolder).entryInfoList(QDir::Files))
        paths << file.filePath();
    releaseResourcePages(paths);
}

} // namespace

QStringList carriedLanguages()
{
    QStringList languages{originalLanguage};
    const QString suffix = QStringLiteral(".qm");
    // Matched by hand: a name filter would compile a regular expression for every start.
    for (const QString &file : QDir(catalogueFolder).entryList(QDir::Files)) {
        if (!file.startsWith(cataloguePrefix) || !file.endsWith(suffix))
            continue;
        const QString language = file.mid(cataloguePrefix.size()).chopped(suffix.size());
        if (language != pseudoLanguage)
            languages << language;
    }
    languages.sort();
    return languages;
}

QString languageForUser(const QStringList &uiLanguages, const QStringList &carried)
{
    for (const QString &uiLanguage : uiLanguages) {
        const QString name = QLocale(uiLanguage).name();
        if (carried.contains(name))
            return name;
        const QString language = name.section(QLatin1Char('_'), 0, 0);
        // "de_AT" finds "de"; "zh_TW" does not find "zh_CN".
        if (carried.contains(language))
            return language;
    }
    return originalLanguage;
}

QString installTranslation(QCoreApplication &app, const QString &requested)
{
    if (!requested.isEmpty() && !isCarried(requested))
        return QString();
    const QString language =
        requested.isEmpty() ? languageForUser(QLocale::system().uiLanguages(), carriedLanguages()) : requested;
    if (language != originalLanguage) {
        auto *translator = new QTranslator(&app);
        if (translator->load(cataloguePrefix + language, catalogueFolder))
            QCoreApplication::installTranslator(translator);
    }
    releaseCataloguePages();
    return language;
}

void logLanguageLine(const QString &language)
{
    qInfo() << "Language of the window:" << language;
}
