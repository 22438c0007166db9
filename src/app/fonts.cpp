#include "app/fonts.h"

#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QFontDatabase>

QString brandFontFamily;

QString loadApplicationFont(const QString &path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        qWarning() << "Unable to load font from " << path;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

QString loadBrandFonts(const QString &regularPath, const QString &boldPath)
{
    const QString family = loadApplicationFont(regularPath);
    loadApplicationFont(boldPath);
    return family;
}

QString loadBrandFonts()
{
    static const QString family = loadBrandFonts(QStringLiteral(":resources/KelvoraSans-Regular.otf"),
                                                 QStringLiteral(":resources/KelvoraSans-Bold.otf"));
    brandFontFamily = family;
    return brandFontFamily;
}

void applyDefaultFont(const QString &family)
{
    if (family.isEmpty())
        return;
    QFont font(family, 11);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    QApplication::setFont(font);
}

void setDefaultFont(QString (*loadFonts)())
{
    brandFontFamily = loadFonts();
    if (!brandFontFamily.isEmpty()) {
        applyDefaultFont(brandFontFamily);
        qInfo() << "Load/set default font:" << brandFontFamily;
    } else {
        qWarning() << "Unable to load/set the Kelvora font as default";
    }
}
