#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString rulePath = QStringLiteral("lib/udev/rules.d/70-kelvora-stm32-dfu.rules");
const QString desktopPath = QStringLiteral("share/applications/kelvora-upgrade-tool.desktop");
const QString iconFolder = QStringLiteral("share/icons/hicolor/scalable/apps");

struct RuleItem
{
    QString key;
    QString op;
    QString value;
};

// One rule line: comma-separated KEY{attribute} OPERATOR "value" items, nothing else.
bool parseRuleLine(const QString &line, QList<RuleItem> &items)
{
    static const QRegularExpression item(
        QStringLiteral("\\G\\s*([A-Z_]+(?:\\{[^}]+\\})?)\\s*(==|!=|\\+=|-=|:=|=)\\s*\"([^\"]*)\"\\s*(,|$)"));
    int position = 0;
    QRegularExpressionMatch match;
    while (position < line.size() && (match = item.match(line, position)).hasMatch()) {
        items.append({match.captured(1), match.captured(2), match.captured(3)});
        position = match.capturedEnd();
    }
    return position == line.size() && !items.isEmpty();
}

QMap<QString, QString> desktopEntry(const QString &path)
{
    QMap<QString, QString> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    bool inGroup = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')))
            entries.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return entries;
}

} // namespace

class TestLinux : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void installedFiles_data();
    void installedFiles();
    void udevRuleGrantsTheSeatAccess_data();
    void udevRuleGrantsTheSeatAccess();
    void udevRuleRunsBeforeTheSeatRules();
    void desktopEntryNamesTheInstalledProgramAndIcon();
    void desktopEntryPassesValidation();
    void iconIsAnSvgDocument();

private:
    QString installed(const QString &relative) const { return QDir(prefix.path()).filePath(relative); }

    QTemporaryDir prefix;
};

void TestLinux::initTestCase()
{
    QVERIFY(prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(CMAKE_COMMAND_PATH),
                  {"--install", QStringLiteral(UPGRADE_BUILD_DIR), "--prefix", prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, install.readAll().constData());
}

void TestLinux::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");

    QTest::addRow("program") << QStringLiteral("bin/kelvora-upgrade-tool") << true;
    QTest::addRow("udev rule") << rulePath << false;
    QTest::addRow("desktop entry") << desktopPath << false;
    QTest::addRow("icon") << iconFolder + QStringLiteral("/kelvora-upgrade-tool.svg") << false;
    QTest::addRow("AppStream data") << QStringLiteral("share/metainfo/com.kelvora.upgrade_tool.metainfo.xml") << false;
    QTest::addRow("manual page") << QStringLiteral("share/man/man1/kelvora-upgrade-tool.1.gz") << false;
    QTest::addRow("simulator") << QStringLiteral("share/kelvora-upgrade-tool/dfu-util_simulator.sh") << true;
    QTest::addRow("copyright") << QStringLiteral("share/doc/kelvora-upgrade-tool/copyright") << false;
    QTest::addRow("dfu-util's copyright")
        << QStringLiteral("share/doc/kelvora-upgrade-tool/dfu-util/copyright") << false;
    QTest::addRow("the fonts' copyright")
        << QStringLiteral("share/doc/kelvora-upgrade-tool/fonts-inter/copyright") << false;
}

void TestLinux::installedFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);

    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile(), qPrintable(file.filePath()));
    QVERIFY(file.size() > 0);
    QCOMPARE(file.isExecutable(), executable);
}

void TestLinux::udevRuleGrantsTheSeatAccess_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");

    QTest::addRow("vendor") << QStringLiteral("ATTR{idVendor}") << QStringLiteral("==") << QStringLiteral("0483");
    QTest::addRow("product") << QStringLiteral("ATTR{idProduct}") << QStringLiteral("==") << QStringLiteral("df11");
    QTest::addRow("seat access") << QStringLiteral("TAG") << QStringLiteral("+=") << QStringLiteral("uaccess");
}

void TestLinux::udevRuleGrantsTheSeatAccess()
{
    QFETCH(QString, key);
    QFETCH(QString, op);
    QFETCH(QString, value);

    QFile file(installed(rulePath));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int rules = 0;
    bool found = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        QList<RuleItem> items;
        QVERIFY2(parseRuleLine(line, items), qPrintable(line));
        ++rules;
        for (const RuleItem &item : items)
            found = found || (item.key == key && item.op == op && item.value == value);
    }
    QCOMPARE(rules, 1);
    QVERIFY(found);
}

void TestLinux::udevRuleRunsBeforeTheSeatRules()
{
    // udev turns the uaccess tag into an access list in 73-seat-late.rules; a tag added
    // by a rule file that sorts after it has no effect.
    const QStringList rules = QFileInfo(installed(rulePath)).dir().entryList({QStringLiteral("*.rules")});
    QVERIFY(!rules.isEmpty());
    for (const QString &name : rules)
        QVERIFY2(name < QStringLiteral("73-seat-late.rules"), qPrintable(name));
}

void TestLinux::desktopEntryNamesTheInstalledProgramAndIcon()
{
    const QMap<QString, QString> entry = desktopEntry(installed(desktopPath));

    QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    const QString program = entry.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
    QVERIFY(!program.isEmpty());
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + program)).isExecutable());
    const QString icon = entry.value(QStringLiteral("Icon"));
    QVERIFY(!icon.isEmpty());
    QVERIFY(QFileInfo::exists(installed(iconFolder + QLatin1Char('/') + icon + QStringLiteral(".svg"))));
}

void TestLinux::desktopEntryPassesValidation()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (Debian package desktop-file-utils)");
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {installed(desktopPath)});
    QVERIFY(validate.waitForFinished(60000));
    const QByteArray output = validate.readAll();
    QVERIFY2(validate.exitCode() == 0 && output.isEmpty(), output.constData());
}

void TestLinux::iconIsAnSvgDocument()
{
    QFile file(installed(iconFolder + QStringLiteral("/kelvora-upgrade-tool.svg")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&file);
    QVERIFY(svg.readNextStartElement());
    QCOMPARE(svg.name().toString(), QStringLiteral("svg"));
    QCOMPARE(svg.namespaceUri().toString(), QStringLiteral("http://www.w3.org/2000/svg"));
    QVERIFY(svg.attributes().hasAttribute(QStringLiteral("viewBox")));
    while (!svg.atEnd())
        svg.readNext();
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
}

QTEST_GUILESS_MAIN(TestLinux)
#include "test_linux.moc"
