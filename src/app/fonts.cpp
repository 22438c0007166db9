#include "app/fonts.h"

#include "base/resourcepages.h"

#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QFontDatabase>

QString brandFontFamily;

namespace {

const QString regularBrandFont = QStringLiteral(":resources/KelvoraSans-Regular.otf");
const QString boldBrandFont = QStringLiteral(":resources/KelvoraSans-Bold.otf");

// Given a carried font's own bytes, the font database and every face drawn with it use
// them where they lie in the program. Given its path, Qt reads a copy to register it and
// another for each face it draws, since FreeType cannot open a resource path.
int addApplicationFont(const QString &path)
{
    const QByteArray bytes = carriedBytes(path);
    return bytes.isNull() ? QFontDatabase::addApplicationFont(path) : QFontDatabase::addApplicationFontFromData(bytes);
}

} // namespace

QString loadApplicationFont(const QString &path)
{
    const int id = addApplicationFont(path);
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
    static const QString family = loadBrandFonts(regularBrandFont, boldBrandFont);
    brandFontFamily = family;
    return brandFontFamily;
}

void releaseBrandFontPages()
{
    releaseResourcePages({regularBrandFont, boldBrandFont});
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
