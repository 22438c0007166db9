#include "spdxdocumentcheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

QString sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

QString listedSha256(const QJsonObject &file)
{
    for (const QJsonValue &checksum : file.value(QStringLiteral("checksums")).toArray()) {
        const QJsonObject entry = checksum.toObject();
        if (entry.value(QStringLiteral("algorithm")).toString() == QLatin1String("SHA256"))
            return entry.value(QStringLiteral("checksumValue")).toString();
    }
    return QString();
}

bool isAssertion(const QString &value)
{
    return !value.isEmpty() && value != QLatin1String("NOASSERTION") && value != QLatin1String("NONE");
}

QStringList packageProblems(const QJsonArray &packages)
{
    QStringList problems;
    if (packages.isEmpty())
        problems << QStringLiteral("no packages");
    for (const QJsonValue &value : packages) {
        const QJsonObject package = value.toObject();
        const QString name = package.value(QStringLiteral("name")).toString();
        for (const char *field : {"name", "versionInfo", "supplier", "licenseDeclared", "licenseConcluded"}) {
            if (!isAssertion(package.value(QLatin1String(field)).toString()))
                problems << QStringLiteral("package \"%1\" names no %2").arg(name, QLatin1String(field));
        }
    }
    return problems;
}

// Each listed file against the one in root; the names found go to listed.
QStringList fileProblems(const QJsonArray &files, const QDir &root, QSet<QString> &listed)
{
    QStringList problems;
    for (const QJsonValue &value : files) {
        const QJsonObject file = value.toObject();
        const QString name = file.value(QStringLiteral("fileName")).toString();
        if (!name.startsWith(QLatin1String("./"))) {
            problems << QStringLiteral("file name \"%1\" does not start with ./").arg(name);
            continue;
        }
        const QString relative = name.mid(2);
        listed.insert(relative);
        const QString actual = sha256Of(root.filePath(relative));
        if (actual.isEmpty())
            problems << QStringLiteral("%1 is listed but missing").arg(relative);
        else if (actual != listedSha256(file))
            problems << QStringLiteral("%1 has another SHA-256 than listed").arg(relative);
    }
    return problems;
}

} // namespace

QStringList spdxDocumentProblems(const QString &documentPath, const QString &root)
{
    QFile file(documentPath);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read %1").arg(documentPath)};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {QStringLiteral("not a JSON object: %1").arg(error.errorString())};
    const QJsonObject spdx = document.object();

    QStringList problems;
    if (spdx.value(QStringLiteral("spdxVersion")).toString() != QLatin1String("SPDX-2.3"))
        problems << QStringLiteral("spdxVersion is not SPDX-2.3");
    problems << packageProblems(spdx.value(QStringLiteral("packages")).toArray());

    const QDir rootDir(QFileInfo(root).absoluteFilePath());
    QSet<QString> listed;
    problems << fileProblems(spdx.value(QStringLiteral("files")).toArray(), rootDir, listed);

    const QString self = rootDir.relativeFilePath(QFileInfo(documentPath).absoluteFilePath());
    QStringList unlisted;
    QDirIterator shipped(rootDir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (shipped.hasNext()) {
        const QString relative = rootDir.relativeFilePath(shipped.next());
        if (relative != self && !listed.contains(relative))
            unlisted << QStringLiteral("%1 is not listed").arg(relative);
    }
    unlisted.sort();
    return problems + unlisted;
}
