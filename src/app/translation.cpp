#include "app/translation.h"

#include "base/resourcepages.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QTranslator>

const QString originalLanguage = QStringLiteral("en");

namespace {

const QString catalogueFolder = QStringLiteral(":/translations");
const QString cataloguePrefix = QStringLiteral("upgrade_");
const QString pseudoLanguage = QStringLiteral("pseudo");

QStringList catalogueNames()
{
    return QDir(catalogueFolder).entryList(QDir::Files);
}

// The languages named by catalogue files, the pseudo-language among them.
QStringList languagesOf(const QStringList &catalogues)
{
    QStringList languages{originalLanguage};
    const QString suffix = QStringLiteral(".qm");
    // Matched by hand: a name filter would compile a regular expression for every start.
    for (const QString &file : catalogues) {
        if (file.startsWith(cataloguePrefix) && file.endsWith(suffix))
            languages << file.mid(cataloguePrefix.size()).chopped(suffix.size());
    }
    return languages;
}

// Listing the catalogues brings their pages in with the program's pages around them; what
// the chosen one is asked for later is read again as it is needed.
void releaseCataloguePages(const QStringList &catalogues)
{
    QStringList paths;
    for (const QString &file : catalogues)
        paths << catalogueFolder + QLatin1Char('/') + file;
    releaseResourcePages(paths);
}

} // namespace

QStringList carriedLanguages()
{
    QStringList languages = languagesOf(catalogueNames());
    languages.removeOne(pseudoLanguage);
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
    const QStringList catalogues = catalogueNames();
    QStringList carried = languagesOf(catalogues);
    if (!requested.isEmpty() && !carried.contains(requested))
        return QString();
    carried.removeOne(pseudoLanguage);
    const QString language =
        requested.isEmpty() ? languageForUser(QLocale::system().uiLanguages(), carried) : requested;
    if (language != originalLanguage) {
        auto *translator = new QTranslator(&app);
        if (translator->load(cataloguePrefix + language, catalogueFolder))
            QCoreApplication::installTranslator(translator);
    }
    releaseCataloguePages(catalogues);
    return language;
}

void logLanguageLine(const QString &language)
{
    qInfo() << "Language of the window:" << language;
}
