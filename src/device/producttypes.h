#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <iosfwd>

class QDebug;

struct ProductTypeEntry
{
    quint8 id;
    QString code;
    QString shortName;
    QString modelName;
    QString displayName;
};

// Built during static initialisation and never changed: safe to read from any thread,
// but not from another file's static initialisers.
extern const std::array<ProductTypeEntry, 10> productTypeTable;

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
