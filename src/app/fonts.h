#pragma once

#include <QString>

// Family name of the regular brand font; empty until loaded, and for good if loading failed.
extern QString brandFontFamily;

// Registers a regular and a bold font file at most once and remembers the regular family.
class BrandFontRegistry
{
public:
    BrandFontRegistry(const QString &regularPath, const QString &boldPath);
    QString load();

private:
    QString regularPath;
    QString boldPath;
    QString family;
    bool registered = false;
};

// The registry over the two embedded brand fonts.
BrandFontRegistry &embeddedBrandFonts();

QString loadApplicationFont(const QString &path);
QString loadBrandFonts();
void applyDefaultFont(const QString &family);
void setDefaultFont(BrandFontRegistry &fonts = embeddedBrandFonts());
