#include "programrun.h"
#include "spdxdocumentcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>

namespace {

const QString packageName = QStringLiteral("kelvora-upgrade-tool");
const QString scriptPath = QStringLiteral("/usr/share/kelvora-upgrade-tool/dfu-util_simulator.sh");
const QString metainfoPath = QStringLiteral("/usr/share/metainfo/com.kelvora.upgrade_tool.metainfo.xml");
const QString desktopPath = QStringLiteral("/usr/share/applications/kelvora-upgrade-tool.desktop");
const QString manualPath = QStringLiteral("/usr/share/man/man1/kelvora-upgrade-tool.1.gz");
const QString spdxPath = QStringLiteral("/usr/share/doc/kelvora-upgrade-tool/kelvora-upgrade-tool.spdx.json");

// The languages carried beside English, as CMake lists them.
QStringList carriedLanguages()
{
    QStringList languages = QStringLiteral(UPGRADE_LANGUAGES).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    languages.sort();
    return languages;
}

struct ToolResult
{
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;

    bool succeeded() const { return finished && exitCode == 0; }
    QString report() const { return out + err; }
};

ToolResult runTool(const QString &program, const QStringList &arguments,
                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ToolResult result;
    result.finished = process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void controlFields_data();
    void controlFields();
    void dependenciesComeFromTheProgram();
    void fileList();
    void softwareBillOfMaterialsListsEveryFile();
    void softwareBillOfMaterialsNamesTheCarriedParts_data();
    void softwareBillOfMaterialsNamesTheCarriedParts();
    void maintainerScriptsReloadUdevRules_data();
    void maintainerScriptsReloadUdevRules();
    void lintianFindsNoErrorsOrWarnings();
    void metainfoPassesValidation();
    void metainfoOffersTheToolForTheBootloader();
    void desktopEntryPassesValidation();
    void desktopEntryCarriesEveryLanguage_data();
    void desktopEntryCarriesEveryLanguage();
    void metainfoCarriesEveryLanguage_data();
    void metainfoCarriesEveryLanguage();
    void metainfoListsEveryLanguage();
    void manualPageRendersWithoutWarnings();
    void manualPageDocuments_data();
    void manualPageDocuments();
    void manualPageNamesEverySimulatorVariable();
    void extractedProgramRunsOnItsOwnSimulator();

private:
    QString inRoot(const QString &path) const { return root + path; }
    QString field(const QString &name) const { return fields.value(name); }
    ToolResult renderManualPage(int width) const;

    QTemporaryDir work;
    QString package;
    QString root;
    QString architecture;
    QMap<QString, QString> fields;
};

void TestPackage::initTestCase()
{
    const QStringList tools = {"dpkg",    "dpkg-deb",     "dpkg-shlibdeps",        "file",
                               "lintian", "appstreamcli", "desktop-file-validate", "man"};
    for (const QString &tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed (tools/dev.sh installs the packaging tools)")));
    }
    QVERIFY(work.isValid());

    const ToolResult cpack = runTool(QStringLiteral(CPACK_COMMAND_PATH),
                                     {"-G", "DEB", "--config", QStringLiteral(UPGRADE_BUILD_DIR "/CPackConfig.cmake"),
                                      "-B", work.filePath(QStringLiteral("cpack"))});
    QVERIFY2(cpack.succeeded(), qPrintable(cpack.report()));

    const ToolResult arch = runTool(QStringLiteral("dpkg"), {"--print-architecture"});
    QVERIFY(arch.succeeded());
    architecture = arch.out.trimmed();
    package = work.filePath(
        QStringLiteral("cpack/%1_%2_%3.deb").arg(packageName, QStringLiteral(UPGRADE_PROJECT_VERSION), architecture));
    QVERIFY2(QFileInfo(package).isFile(), qPrintable(package));

    const ToolResult control = runTool(QStringLiteral("dpkg-deb"), {"--field", package});
    QVERIFY2(control.succeeded(), qPrintable(control.report()));
    QString last;
    for (const QString &line : control.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char(' ')))
            fields[last] += QLatin1Char('\n') + line;
        else
            fields.insert(last = line.section(QStringLiteral(": "), 0, 0), line.section(QStringLiteral(": "), 1));
    }

    root = QFileInfo(work.filePath(QStringLiteral("root"))).absoluteFilePath();
    const ToolResult extract = runTool(QStringLiteral("dpkg-deb"), {"-x", package, root});
    QVERIFY2(extract.succeeded(), qPrintable(extract.report()));
    root = QFileInfo(root).canonicalFilePath();
}

void TestPackage::controlFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");

    QTest::addRow("name") << "Package" << QRegularExpression::escape(packageName);
    QTest::addRow("version") << "Version" << QRegularExpression::escape(QStringLiteral(UPGRADE_PROJECT_VERSION));
    QTest::addRow("architecture") << "Architecture" << QRegularExpression::escape(architecture);
    QTest::addRow("maintainer") << "Maintainer"
                                << "[^<>]+ <[^<>@ ]+@[^<>@ ]+>";
    QTest::addRow("section") << "Section"
                             << "electronics";
    QTest::addRow("priority") << "Priority"
                              << "optional";
    QTest::addRow("recommends a CJK font") << "Recommends"
                                           << "fonts-noto-cjk";
    QTest::addRow("installed size") << "Installed-Size"
                                    << "[1-9][0-9]*";
    // A short description, then a long one of indented lines.
    QTest::addRow("description") << "Description"
                                 << "[a-z][^\\n]{0,79}(\\n [^\\n]{1,79})+";
}

void TestPackage::controlFields()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);

    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
    QVERIFY2(whole.match(field(name)).hasMatch(), qPrintable(name + QStringLiteral(": ") + field(name)));
}

// dpkg-shlibdeps filled in the libraries; the carried dfu-util makes Debian's unneeded, but
// not the libusb it links, which is of optional priority and may be missing.
void TestPackage::dependenciesComeFromTheProgram()
{
    const QStringList depends = field(QStringLiteral("Depends")).split(QStringLiteral(", "));
    for (const QString &library :
         {QStringLiteral("libc6"), QStringLiteral("libqt5widgets5"), QStringLiteral("libqt5gui5"),
          QStringLiteral("libqt5core5a"), QStringLiteral("libusb-1.0-0")}) {
        const bool listed = std::any_of(depends.begin(), depends.end(), [&library](const QString &item) {
            return item.startsWith(library + QStringLiteral(" (>= "));
        });
        QVERIFY2(listed, qPrintable(library + QStringLiteral(" missing in ") + depends.join(", ")));
    }
    QVERIFY(!field(QStringLiteral("Depends")).contains(QStringLiteral("dfu-util")));
}

void TestPackage::fileList()
{
    const ToolResult contents = runTool(QStringLiteral("dpkg-deb"), {"--contents", package});
    QVERIFY2(contents.succeeded(), qPrintable(contents.report()));

    QStringList files;
    for (const QString &line : contents.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // mode owner/group size date time path
        const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(columns.size(), 6);
        QVERIFY2(columns[1] == QStringLiteral("root/root"), qPrintable(line));
        if (columns[0].startsWith(QLatin1Char('d')))
            QVERIFY2(columns[0] == QStringLiteral("drwxr-xr-x"), qPrintable(line));
        else
            files << columns[0] + QLatin1Char(' ') + columns[5];
    }
    files.sort();

    const QStringList expected = {
        "-rw-r--r-- ./usr/lib/udev/rules.d/70-kelvora-stm32-dfu.rules",
        "-rw-r--r-- ./usr/share/applications/kelvora-upgrade-tool.desktop",
        "-rw-r--r-- ./usr/share/doc/kelvora-upgrade-tool/changelog.gz",
        "-rw-r--r-- ./usr/share/doc/kelvora-upgrade-tool/copyright",
        "-rw-r--r-- ./usr/share/doc/kelvora-upgrade-tool/dfu-util/copyright",
        "-rw-r--r-- ./usr/share/doc/kelvora-upgrade-tool/fonts-inter/copyright",
        "-rw-r--r-- ./usr/share/doc/kelvora-upgrade-tool/kelvora-upgrade-tool.spdx.json",
        "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/kelvora-upgrade-tool.svg",
        "-rw-r--r-- ./usr/share/man/man1/kelvora-upgrade-tool.1.gz",
        "-rw-r--r-- ./usr/share/metainfo/com.kelvora.upgrade_tool.metainfo.xml",
        "-rwxr-xr-x ./usr/bin/kelvora-upgrade-tool",
        "-rwxr-xr-x ./usr/share/kelvora-upgrade-tool/dfu-util_simulator.sh",
    };
    QCOMPARE(files, expected);
}

void TestPackage::softwareBillOfMaterialsListsEveryFile()
{
    const QStringList problems = spdxDocumentProblems(inRoot(spdxPath), root);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestPackage::softwareBillOfMaterialsNamesTheCarriedParts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("licence");
    QTest::addColumn<QString>("sourcePackage");

    QTest::addRow("the program") << "kelvora-upgrade-tool"
                                 << "LicenseRef-proprietary"
                                 << "";
    QTest::addRow("dfu-util") << "dfu-util"
                              << "GPL-2.0-or-later"
                              << "dfu-util";
    QTest::addRow("Inter fonts") << "Inter"
                                 << "OFL-1.1"
                                 << "fonts-inter";
}

void TestPackage::softwareBillOfMaterialsNamesTheCarriedParts()
{
    QFETCH(QString, name);
    QFETCH(QString, licence);
    QFETCH(QString, sourcePackage);

    QFile file(inRoot(spdxPath));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray packages = QJsonDocument::fromJson(file.readAll()).object().value("packages").toArray();
    QJsonObject part;
    for (const QJsonValue &value : packages) {
        if (value.toObject().value("name").toString() == name)
            part = value.toObject();
    }
    QVERIFY2(!part.isEmpty(), qPrintable(name + " is not listed"));
    QCOMPARE(part.value("licenseDeclared").toString(), licence);
    if (name == packageName) {
        QCOMPARE(part.value("versionInfo").toString(), QStringLiteral(UPGRADE_PROJECT_VERSION));
        return;
    }
    // The Debian source package of the version installed on the build machine.
    const ToolResult version =
        runTool(QStringLiteral("dpkg-query"), {"--show", "--showformat=${source:Version}", sourcePackage});
    QVERIFY2(version.succeeded(), qPrintable(version.report()));
    QCOMPARE(part.value("versionInfo").toString(), version.out);
    const QString purl = part.value("externalRefs").toArray().at(0).toObject().value("referenceLocator").toString();
    QCOMPARE(purl, QStringLiteral("pkg:deb/debian/%1@%2?arch=source")
                       .arg(sourcePackage, QString(version.out).replace("+", "%2B")));
}

void TestPackage::maintainerScriptsReloadUdevRules_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("udevRunning");
    QTest::addColumn<QStringList>("udevadmCalls");

    const QString reload = QStringLiteral("control --reload-rules");
    const QString trigger = QStringLiteral("trigger --action=add --subsystem-match=usb "
                                           "--attr-match=idVendor=0483 --attr-match=idProduct=df11");
    QTest::addRow("install") << "postinst"
                             << "configure" << true << QStringList{reload, trigger};
    QTest::addRow("install without udev running") << "postinst"
                                                  << "configure" << false << QStringList{reload, trigger};
    QTest::addRow("removal") << "postrm"
                             << "remove" << true << QStringList{reload};
    QTest::addRow("purge") << "postrm"
                           << "purge" << true << QStringList{reload};
    QTest::addRow("removal without udev running") << "postrm"
                                                  << "remove" << false << QStringList{reload};
    // The new version's postinst reloads the rules.
    QTest::addRow("upgrade") << "postrm"
                             << "upgrade" << true << QStringList{};
}

void TestPackage::maintainerScriptsReloadUdevRules()
{
    QFETCH(QString, script);
    QFETCH(QString, action);
    QFETCH(bool, udevRunning);
    QFETCH(QStringList, udevadmCalls);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ToolResult control = runTool(QStringLiteral("dpkg-deb"), {"--control", package, dir.filePath("control")});
    QVERIFY2(control.succeeded(), qPrintable(control.report()));

    // A stand-in udevadm that notes its arguments, and fails as without a udev daemon.
    QFile udevadm(dir.filePath(QStringLiteral("bin/udevadm")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(udevadm.open(QIODevice::WriteOnly));
    udevadm.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\nexit %2\n")
                      .arg(dir.filePath(QStringLiteral("calls")), udevRunning ? "0" : "1")
                      .toUtf8());
    udevadm.close();
    QVERIFY(udevadm.setPermissions(udevadm.permissions() | QFileDevice::ExeOwner));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), dir.filePath(QStringLiteral("bin:")) + environment.value("PATH"));
    const ToolResult run = runTool(dir.filePath(QStringLiteral("control/") + script), {action}, environment);
    QVERIFY2(run.succeeded(), qPrintable(run.report()));

    QFile calls(dir.filePath(QStringLiteral("calls")));
    const QString recorded = calls.open(QIODevice::ReadOnly) ? QString::fromUtf8(calls.readAll()) : QString();
    QCOMPARE(recorded.split(QLatin1Char('\n'), Qt::SkipEmptyParts), udevadmCalls);
}

void TestPackage::lintianFindsNoErrorsOrWarnings()
{
    const ToolResult lintian = runTool(QStringLiteral("lintian"), {"--fail-on", "error,warning", package});
    QVERIFY2(lintian.succeeded(), qPrintable(lintian.report()));
}

void TestPackage::metainfoPassesValidation()
{
    const ToolResult validate = runTool(QStringLiteral("appstreamcli"), {"validate", "--no-net", inRoot(metainfoPath)});
    QVERIFY2(validate.succeeded(), qPrintable(validate.report()));
}

// Software centres match the modalias of a plugged-in device against "provides"; the
// launchable must be the entry the package installs.
void TestPackage::metainfoOffersTheToolForTheBootloader()
{
    QFile file(inRoot(metainfoPath));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList modaliases;
    QString launchable;
    QString newestRelease;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("modalias"))
            modaliases << xml.readElementText();
        else if (xml.name() == QLatin1String("launchable"))
            launchable = xml.readElementText();
        else if (xml.name() == QLatin1String("release") && newestRelease.isEmpty())
            newestRelease = xml.attributes().value(QStringLiteral("version")).toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    // What the kernel reports for the STM32 bootloader (device release 2200, DFU interface).
    const QString bootloader = QStringLiteral("usb:v0483pDF11d2200dc00dsc00dp00icFEisc01ip02in00");
    const bool offered = std::any_of(modaliases.begin(), modaliases.end(), [&bootloader](const QString &pattern) {
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
            .match(bootloader)
            .hasMatch();
    });
    QVERIFY2(offered, qPrintable(modaliases.join(", ")));
    QVERIFY2(QFileInfo::exists(inRoot(QStringLiteral("/usr/share/applications/") + launchable)),
             qPrintable(launchable));
    QCOMPARE(newestRelease, field(QStringLiteral("Version")));
}

void TestPackage::desktopEntryPassesValidation()
{
    const ToolResult validate = runTool(QStringLiteral("desktop-file-validate"), {inRoot(desktopPath)});
    QVERIFY2(validate.succeeded() && validate.out.isEmpty() && validate.err.isEmpty(), qPrintable(validate.report()));
}

void TestPackage::desktopEntryCarriesEveryLanguage_data()
{
    QTest::addColumn<QString>("key");

    for (const char *key : {"Name", "GenericName", "Comment", "Keywords"})
        QTest::addRow("%s", key) << key;
}

// Each translated key in every carried language and no other, each a text of its own.
void TestPackage::desktopEntryCarriesEveryLanguage()
{
    QFETCH(QString, key);

    QFile file(inRoot(desktopPath));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QRegularExpression line(QStringLiteral("^%1(?:\\[([^]]+)\\])?=(.*)$").arg(key));
    QString english;
    QMap<QString, QString> translations;
    for (const QString &text : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        if (match.captured(1).isEmpty())
            english = match.captured(2);
        else
            translations.insert(match.captured(1), match.captured(2));
    }
    QVERIFY(!english.isEmpty());
    QCOMPARE(QStringList(translations.keys()), carriedLanguages());
    for (auto it = translations.cbegin(); it != translations.cend(); ++it)
        QVERIFY2(!it.value().isEmpty() && it.value() != english,
                 qPrintable(it.key() + QStringLiteral(": ") + it.value()));
}

void TestPackage::metainfoCarriesEveryLanguage_data()
{
    QTest::addColumn<QString>("element");

    QTest::addRow("name") << "name";
    QTest::addRow("summary") << "summary";
    QTest::addRow("description paragraphs") << "p";
}

// As many texts in every carried language as in English, and no other language.
void TestPackage::metainfoCarriesEveryLanguage()
{
    QFETCH(QString, element);

    QFile file(inRoot(metainfoPath));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QMap<QString, QStringList> texts;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == element) {
            const QString language = xml.attributes().value(QStringLiteral("xml:lang")).toString();
            texts[language] << xml.readElementText().simplified();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    const QStringList english = texts.take(QString());
    QVERIFY(!english.isEmpty());
    QCOMPARE(QStringList(texts.keys()), carriedLanguages());
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        QVERIFY2(it.value().size() == english.size(), qPrintable(it.key()));
        for (const QString &text : it.value())
            QVERIFY2(!text.isEmpty() && !english.contains(text), qPrintable(it.key() + QStringLiteral(": ") + text));
    }
}

// Software centres tell from this list whether the program speaks the user's language.
void TestPackage::metainfoListsEveryLanguage()
{
    QFile file(inRoot(metainfoPath));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList listed;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("lang"))
            listed << xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    listed.sort();
    QCOMPARE(listed, carriedLanguages());
}

ToolResult TestPackage::renderManualPage(int width) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MANWIDTH"), QString::number(width));
    // man-db's seccomp filter fails in some containers; the page is ours, not untrusted.
    environment.insert(QStringLiteral("MAN_DISABLE_SECCOMP"), QStringLiteral("1"));
    return runTool(QStringLiteral("man"), {"--warnings", "-E", "UTF-8", "-l", inRoot(manualPath)}, environment);
}

void TestPackage::manualPageRendersWithoutWarnings()
{
    const ToolResult man = renderManualPage(80);
    QVERIFY2(man.succeeded(), qPrintable(man.report()));
    QVERIFY2(man.err.isEmpty(), qPrintable(man.err));
    QVERIFY(man.out.startsWith(QStringLiteral("KELVORA-UPGRADE-TOOL(1)")));
}

void TestPackage::manualPageDocuments_data()
{
    QTest::addColumn<QString>("text");

    QTest::addRow("-s") << "-s, --use-simulator";
    QTest::addRow("-S") << "-S, --no-use-simulator";
    QTest::addRow("-l") << "-l, --use-log-window";
    QTest::addRow("exit codes") << "EXIT STATUS";
    QTest::addRow("work directory") << "$TMPDIR/upgrade_XXXXXX";
    QTest::addRow("simulator script") << scriptPath;
    QTest::addRow("udev rule") << "/usr/lib/udev/rules.d/70-kelvora-stm32-dfu.rules";
    QTest::addRow("dfu-util's copyright") << "/usr/share/doc/kelvora-upgrade-tool/dfu-util/copyright";
}

void TestPackage::manualPageDocuments()
{
    QFETCH(QString, text);

    // Wide enough that no path is broken across lines.
    const ToolResult page = renderManualPage(1000);
    QVERIFY2(page.succeeded(), qPrintable(page.report()));
    QVERIFY2(page.out.contains(text), qPrintable(text));
}

// The script's header lists the variables it reads; the page must not fall behind it.
void TestPackage::manualPageNamesEverySimulatorVariable()
{
    QFile script(inRoot(scriptPath));
    QVERIFY(script.open(QIODevice::ReadOnly | QIODevice::Text));
    const QRegularExpression variable(QStringLiteral("^#\\s+(DFU_UTIL_[A-Z_]+)\\s"),
                                      QRegularExpression::MultilineOption);
    QStringList variables;
    for (auto match = variable.globalMatch(QString::fromUtf8(script.readAll())); match.hasNext();)
        variables << match.next().captured(1);
    QVERIFY(!variables.isEmpty());

    const ToolResult page = renderManualPage(1000);
    QVERIFY2(page.succeeded(), qPrintable(page.report()));
    for (const QString &name : variables)
        QVERIFY2(page.out.contains(name), qPrintable(name));
}

void TestPackage::extractedProgramRunsOnItsOwnSimulator()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    ProgramRun run(inRoot(QStringLiteral("/usr/bin/kelvora-upgrade-tool")), temp.path(), {QStringLiteral("-s")});

    QVERIFY2(run.waitForOutput(QStringLiteral("Start  \"%1\" (").arg(inRoot(scriptPath))), qPrintable(run.output));
    QVERIFY2(run.waitForOutput(QStringLiteral("Result of execution test: status was ok and output: \"as expected\"")),
             qPrintable(run.output));
    QVERIFY2(run.waitForOutput(QStringLiteral("Desired (embedded) FW info:")), qPrintable(run.output));

    QVERIFY(run.terminate());
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    QVERIFY2(run.output.contains(QStringLiteral("app.exec() returns:  0")), qPrintable(run.output));
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
