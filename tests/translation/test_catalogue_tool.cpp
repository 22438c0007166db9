#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString tool = QStringLiteral(CATALOGUE_TOOL);

QByteArray catalogue(const QByteArray &source, const QByteArray &translation)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"de\">\n"
           "<context>\n    <name>Layout</name>\n    <message>\n        <source>"
           + source + "</source>\n        " + translation + "\n    </message>\n</context>\n</TS>\n";
}

struct ToolResult
{
    int exitCode = -1;
    QString output;
};

ToolResult runTool(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    ToolResult result;
    if (process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

} // namespace

// The build's check of the catalogues and its pseudo-language, run as the build runs them.
class TestCatalogueTool : public QObject
{
    Q_OBJECT

private slots:
    void placeholderCheck_data();
    void placeholderCheck();
    void pseudoLanguage();
};

void TestCatalogueTool::placeholderCheck_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("translation");
    QTest::addColumn<int>("exitCode");
    QTest::addRow("same placeholders") << QByteArray("Connected to %1 with %2")
                                       << QByteArray("<translation>%2 an %1</translation>") << 0;
    QTest::addRow("placeholder dropped") << QByteArray("Connected to %1.")
                                         << QByteArray("<translation>Verbunden.</translation>") << 1;
    QTest::addRow("placeholder added") << QByteArray("Connected.")
                                       << QByteArray("<translation>Verbunden mit %1.</translation>") << 1;
    QTest::addRow("placeholder renumbered")
        << QByteArray("Connected to %1.") << QByteArray("<translation>Verbunden mit %2.</translation>") << 1;
    QTest::addRow("not yet translated") << QByteArray("Connected to %1.")
                                        << QByteArray("<translation type=\"unfinished\"></translation>") << 0;
}

void TestCatalogueTool::placeholderCheck()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, translation);
    QFETCH(int, exitCode);
    QTemporaryDir temp;
    QFile file(temp.filePath(QStringLiteral("upgrade_de.ts")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(catalogue(source, translation));
    file.close();

    const ToolResult result = runTool({QStringLiteral("check"), file.fileName()});
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.output));
    if (exitCode != 0)
        QVERIFY2(result.output.contains(QString::fromUtf8(source)), qPrintable(result.output));
}

void TestCatalogueTool::pseudoLanguage()
{
    QTemporaryDir temp;
    QFile input(temp.filePath(QStringLiteral("upgrade_de.ts")));
    QVERIFY(input.open(QIODevice::WriteOnly));
    input.write(
        catalogue("File &apos;%1&apos;&lt;br/&gt;cannot be opened &amp; read.", "<translation>x</translation>"));
    input.close();
    const QString output = temp.filePath(QStringLiteral("upgrade_pseudo.ts"));

    const ToolResult result = runTool({QStringLiteral("pseudo"), output, input.fileName()});
    QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString translation;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("translation"))
            translation = xml.readElementText();
    }
    // Marked, accented and longer; the tag, the entity-escaped ampersand and the placeholder stay.
    QVERIFY2(translation.startsWith(QLatin1Char('[')) && translation.endsWith(QLatin1Char(']')),
             qPrintable(translation));
    QVERIFY2(translation.contains(QStringLiteral("'%1'<br/>çàññöt")), qPrintable(translation));
    QVERIFY2(translation.contains(QStringLiteral(" & ")), qPrintable(translation));
    QVERIFY(translation.size() > QStringLiteral("File '%1'<br/>cannot be opened & read.").size() * 13 / 10);
}

QTEST_GUILESS_MAIN(TestCatalogueTool)
#include "test_catalogue_tool.moc"
