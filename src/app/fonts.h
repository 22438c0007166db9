#pragma once

#include <QString>

// Family name of the regular brand font; empty until loaded, and for good if loading failed.
extern QString brandFontFamily;

QString loadApplicationFont(const QString &path);
// Registers a regular and a bold font file and returns the regular one's family.
QString loadBrandFonts(const QString &regularPath, const QString &boldPath);
// The two embedded brand fonts, registered on the first call only; sets brandFontFamily.
QString loadBrandFonts();
// Gives back the brand fonts' pages. The faces read the fonts where they lie in the program:
// a text drawn before takes its glyphs from Qt's cache, a new one reads again what it needs.
void releaseBrandFontPages();
void applyDefaultFont(const QString &family);
void setDefaultFont(QString (*loadFonts)() = loadBrandFonts);
