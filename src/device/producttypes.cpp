#include "device/producttypes.h"

#include "device/unquotedtext.h"

#include <ostream>

namespace {

const quint8 invalidType = 0;
const quint8 unknownType = 254;
const quint8 undefinedType = 255;
const int noSuchType = -2;

const ProductTypeEntry *findProductType(quint8 id)
{
    for (const ProductTypeEntry &entry : productTypeTable) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

QString hexByte(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

} // namespace

ProductInfo::ProductInfo(quint32 productWord)
    : type(quint8(lookupProductType(quint8(productWord & 0xFF))))
    , byte1(quint8(productWord >> 8))
    , byte2(quint8(productWord >> 16))
    , byte3(quint8(productWord >> 24))
    , rawType(qint32(productWord & 0xFF))
{}

int lookupProductType(quint8 value)
{
    const ProductTypeEntry *entry = findProductType(value);
    return entry ? entry->id : noSuchType;
}

QString productTypeCode(quint8 type)
{
    const ProductTypeEntry *entry = findProductType(type);
    return entry ? QString::fromUtf8(entry->code) : QStringLiteral("impossible type");
}

QString productModelName(const ProductInfo &info)
{
    const ProductTypeEntry *entry = findProductType(info.type);
    return entry ? QString::fromUtf8(entry->modelName) : QString();
}

QString productDisplayName(const ProductInfo &info)
{
    const ProductTypeEntry *entry = findProductType(info.type);
    return entry ? QString::fromUtf8(entry->displayName) : QString();
}

int productTypeByCode(const QString &code)
{
    if (code.isEmpty())
        return invalidType;
    for (const ProductTypeEntry &entry : productTypeTable) {
        if (QLatin1String(entry.code) == code)
            return entry.id;
    }
    return noSuchType;
}

bool isAssignedProductType(quint8 type)
{
    return type != invalidType && type != undefinedType;
}

bool isKnownProductType(quint8 type)
{
    return isAssignedProductType(type) && type != unknownType;
}

QString productInfoText(const ProductInfo &info)
{
    QString text = QStringLiteral("ProductInfo: %1 (%2)").arg(productTypeCode(info.type), QString::number(info.type));
    if (info.type == unknownType || info.byte1 != 0xFF || info.byte2 != 0xFF || info.byte3 != 0xFF) {
        text += QStringLiteral(" [%1 %2 %3 %4]")
                    .arg(hexByte(info.rawType), hexByte(info.byte1), hexByte(info.byte2), hexByte(info.byte3));
    }
    return text;
}

QDebug operator<<(QDebug debug, ProductTypeNumber type)
{
    return writeUnquoted(debug, productTypeCode(type.value));
}

QDebug operator<<(QDebug debug, const ProductInfo &info)
{
    return writeUnquoted(debug, productInfoText(info));
}

std::ostream &operator<<(std::ostream &out, ProductTypeNumber type)
{
    return out << productTypeCode(type.value).toStdString();
}
