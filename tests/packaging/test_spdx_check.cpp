#include "spdxdocumentcheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QJsonObject fileEntry(const QString &name, const QByteArray &content)
{
    const QString sha256 = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    return {{"fileName", "./" + name},
            {"checksums", QJsonArray{QJsonObject{{"algorithm", "SHA256"}, {"checksumValue", sha256}}}}};
}

QJsonObject package(const QString &licence)
{
    return {{"name", "dfu-util"},
            {"versionInfo", "0.11-1"},
            {"supplier", "Organization: Debian"},
            {"licenseDeclared", licence},
            {"licenseConcluded", licence}};
}

} // namespace

// The checker that test_package and the Windows run use on the shipped SPDX documents,
// against small installations that differ from their document in one way each.
class TestSpdxCheck : public QObject
{
    Q_OBJECT

private slots:
    void problems_data();
    void problems();
};

void TestSpdxCheck::problems_data()
{
    QTest::addColumn<QString>("licence");
    QTest::addColumn<QString>("changedAfterListing");
    QTest::addColumn<QString>("removedAfterListing");
    QTest::addColumn<QString>("addedAfterListing");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    QTest::addRow("document agrees") << "GPL-2.0-or-later"
                                     << ""
                                     << ""
                                     << "" << QByteArray() << none;
    QTest::addRow("file changed") << "GPL-2.0-or-later"
                                  << "usr/bin/tool"
                                  << ""
                                  << "" << QByteArray() << QStringList{"usr/bin/tool has another SHA-256 than listed"};
    QTest::addRow("listed file missing") << "GPL-2.0-or-later"
                                         << ""
                                         << "usr/share/doc/copyright"
                                         << "" << QByteArray()
                                         << QStringList{"usr/share/doc/copyright is listed but missing"};
    QTest::addRow("shipped file not listed")
        << "GPL-2.0-or-later"
        << ""
        << ""
        << "usr/lib/extra.dll" << QByteArray() << QStringList{"usr/lib/extra.dll is not listed"};
    QTest::addRow("licence not asserted") << "NOASSERTION"
                                          << ""
                                          << ""
                                          << "" << QByteArray()
                                          << QStringList{"package \"dfu-util\" names no licenseDeclared",
                                                         "package \"dfu-util\" names no licenseConcluded"};
    QTest::addRow("not JSON") << "GPL-2.0-or-later"
                              << ""
                              << ""
                              << "" << QByteArray("{\"spdxVersion\": ")
                              << QStringList{"not a JSON object: unterminated object"};
    QTest::addRow("other SPDX version") << "GPL-2.0-or-later"
                                        << ""
                                        << ""
                                        << ""
                                        << QByteArray(
                                               "{\"spdxVersion\": \"SPDX-2.2\", \"packages\": [], \"files\": []}")
                                        << QStringList{"spdxVersion is not SPDX-2.3", "no packages",
                                                       "usr/bin/tool is not listed",
                                                       "usr/share/doc/copyright is not listed"};
}

void TestSpdxCheck::problems()
{
    QFETCH(QString, licence);
    QFETCH(QString, changedAfterListing);
    QFETCH(QString, removedAfterListing);
    QFETCH(QString, addedAfterListing);
    QFETCH(QByteArray, document);
    QFETCH(QStringList, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QMap<QString, QByteArray> shipped = {{"usr/bin/tool", QByteArray("\x7f"
                                                                           "ELF\0\1",
                                                                           6)},
                                               {"usr/share/doc/copyright", "Files: *\n"}};
    QJsonArray files;
    for (auto it = shipped.cbegin(); it != shipped.cend(); ++it) {
        QVERIFY(writeFile(root.filePath(it.key()), it.value()));
        files.append(fileEntry(it.key(), it.value()));
    }
    const QString documentPath = root.filePath("usr/share/doc/tool.spdx.json");
    if (document.isEmpty()) {
        document =
            QJsonDocument(
                QJsonObject{{"spdxVersion", "SPDX-2.3"}, {"packages", QJsonArray{package(licence)}}, {"files", files}})
                .toJson();
    }
    QVERIFY(writeFile(documentPath, document));

    if (!changedAfterListing.isEmpty())
        QVERIFY(writeFile(root.filePath(changedAfterListing), "patched"));
    if (!removedAfterListing.isEmpty())
        QVERIFY(QFile::remove(root.filePath(removedAfterListing)));
    if (!addedAfterListing.isEmpty())
        QVERIFY(writeFile(root.filePath(addedAfterListing), "more"));

    QCOMPARE(spdxDocumentProblems(documentPath, root.path()), expected);
}

QTEST_GUILESS_MAIN(TestSpdxCheck)
#include "test_spdx_check.moc"
