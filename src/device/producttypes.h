#pragma once

#include <QString>
#include <QtGlobal>

#include <iosfwd>

class QDebug;

// Texts in UTF-8.
struct ProductTypeEntry
{
    quint8 id;
    const char *code;
    const char *shortName;
    const char *modelName;
    const char *displayName;
};

// A constant: safe to read from any thread at any time. A new product type is one more row.
inline constexpr ProductTypeEntry productTypeTable[] = {
    {0, "invalid", "Invalid", "N/A", "N/A"},
    {255, "undefined", "Undefined", "?", "?"},
    {3, "ORNA", "Ornavel", "Studio-7", "Studio-7 Fluxsync"},
    {4, "BELK", "Belkora", "Studio-8", "Kelvora Studio-8"},
    {43, "FAVR", "Favrin", "Nexa-4", "Nexa-4 Fluxsync"},
    {11, "NXAI", "Nexa-4i", "Nexa-4 Industrial", "Nexa-4 Industrial"},
    {132, "SAVU", "Sumiral", "Tevo-5 Plus", "Kelvora Tevo-5 & Tevo-5 Plus"},
    {30, "TORV", "Torvane", "Tevo-6", "Kelvora Tevo-6"},
    {140, "QUIL", "Quillon", "Rexa-8 or Rexa-8 Plus", "Kelvora Rexa-8 Plus & Rexa-8 series"},
    {254, "unknown", "Unknown", "unknown", "unknown"},
};

// The product word as stored on a device, decoded. Raw values without a row of their own
// become type 254 ("unknown"); rawType keeps what was read.
struct ProductInfo
{
    ProductInfo() = default;
    explicit ProductInfo(quint32 productWord);

    quint8 type = 0;
    quint8 byte1 = 0xFF;
    quint8 byte2 = 0xFF;
    quint8 byte3 = 0xFF;
    qint32 rawType = 0;
};

// A product type number as the logs show it (by its code). It is a type of its own so
// that streaming a plain quint8 anywhere else still prints the number.
struct ProductTypeNumber
{
    quint8 value;
};

int lookupProductType(quint8 value);
QString productTypeCode(quint8 type);
QString productModelName(const ProductInfo &info);
QString productDisplayName(const ProductInfo &info);
int productTypeByCode(const QString &code);
bool isAssignedProductType(quint8 type);
bool isKnownProductType(quint8 type);
QString productInfoText(const ProductInfo &info);

QDebug operator<<(QDebug debug, ProductTypeNumber type);
QDebug operator<<(QDebug debug, const ProductInfo &info);
std::ostream &operator<<(std::ostream &out, ProductTypeNumber type);
