#include "base/textfile.h"
#include "gui/guisettings.h"

#include "messagecapture.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

GuiSettings parseLabel(const QString &labelObject)
{
    return parseGuiSettings(QStringLiteral("{\"labels\": [%1]}").arg(labelObject));
}

GuiSettings parseCircle(const QString &circleObject)
{
    return parseGuiSettings(QStringLiteral("{\"circles\": [%1]}").arg(circleObject));
}

QStringList labelIds(const GuiSettings &settings)
{
    QStringList ids;
    for (const LabelSpec &label : settings.labels)
        ids << label.id;
    return ids;
}

} // namespace

class TestGuiSettings : public QObject
{
    Q_OBJECT

private slots:
    void carriedLayoutFile();
    void labelReadingRules_data();
    void labelReadingRules();
    void circleReadingRules_data();
    void circleReadingRules();
    void documentShapes_data();
    void documentShapes();
    void labelLookup_data();
    void labelLookup();
    void loadGuiSettingsFromFile();
    void labelTextForms_data();
    void labelTextForms();
    void settingsTextForm();
};

void TestGuiSettings::carriedLayoutFile()
{
    const GuiSettings settings = loadGuiSettings(QStringLiteral(":resources/settings_GUI.json"));

    QVERIFY(settings.valid);
    QVERIFY(settings.circles.isEmpty());
    QCOMPARE(labelIds(settings), QStringList({"2",
                                              "4",
                                              "5",
                                              "7a",
                                              "7b",
                                              "9",
                                              "8b2",
                                              "status_noDev",
                                              "status_devConn",
                                              "status_devRev",
                                              "status_devRevUnknown",
                                              "status_deviceNotAccessible",
                                              "status_deviceNotAccessibleWindows",
                                              "status_manyDevices",
                                              "status_upgradeInterrupted",
                                              "status_verifyFailed",
                                              "status_restarting",
                                              "status_stalled",
                                              "status_deviceNotAnswering",
                                              "status_deviceUnidentified",
                                              "app_name",
                                              "sim_mode",
                                              "debug_mode"}));

    const QSet<QString> statusTexts{"status_devConn",
                                    "status_devRev",
                                    "status_devRevUnknown",
                                    "status_deviceNotAccessible",
                                    "status_deviceNotAccessibleWindows",
                                    "status_manyDevices",
                                    "status_upgradeInterrupted",
                                    "status_verifyFailed",
                                    "status_restarting",
                                    "status_stalled",
                                    "status_deviceNotAnswering",
                                    "status_deviceUnidentified"};
    const QSet<QString> notCreated = statusTexts + QSet<QString>{"8b2", "app_name", "sim_mode", "debug_mode"};
    const QSet<QString> unplaced = statusTexts + QSet<QString>{"8b2"};
    for (const LabelSpec &label : settings.labels) {
        QCOMPARE(label.create, !notCreated.contains(label.id));
        QCOMPARE(label.position == QPoint(-1, -1), unplaced.contains(label.id));
        QCOMPARE(label.size, -1);
        QCOMPARE(label.font, QString());
        QVERIFY(label.white);
    }
    QCOMPARE(settings.labels.at(7).position, QPoint(32, 473));
    QCOMPARE(settings.labels.at(21).position, QPoint(480, 407));

    // Raw line breaks inside the strings are kept, escaped ones become line feeds.
    QCOMPARE(labelText(settings, "2"),
             QStringLiteral("<span style=\"font-size:18pt\">\r\n<span style=\"color:#FFFFFF; font-weight:bold;\">"
                            "Firmware upgrade</span>\n<br>\r\n<span style=\"font-weight:bold\">%1</span>\r\n</span>"));
    QCOMPARE(labelText(settings, "status_noDev"),
             QStringLiteral("<span style=\"color:#000000; font-size:9pt\">\r\nNote: If there is no connection, "
                            "press and hold left knob while\nconnecting cable.</span>"));
    QCOMPARE(labelText(settings, "status_deviceNotAccessible"),
             QStringLiteral("<span style=\"color:#000000; font-size:9pt\">\r\nA device in upgrade mode is connected, "
                            "but this computer does not let the tool open it.\n<br>\r\nCheck the udev rule (man "
                            "kelvora-upgrade-tool), then plug the product in again.</span>"));
    QCOMPARE(labelText(settings, "status_deviceNotAccessibleWindows"),
             QStringLiteral("<span style=\"color:#000000; font-size:9pt\">\r\nA device in upgrade mode is connected, "
                            "but this computer does not let the tool open it.\n<br>\r\nInstall the WinUSB driver for "
                            "\"STM32 BOOTLOADER\" (0483:DF11), e.g. with Zadig, and replug.</span>"));
    QCOMPARE(labelText(settings, "status_manyDevices"),
             QStringLiteral("<span style=\"color:#000000; font-size:9pt\">\r\nMore than one device in upgrade mode "
                            "is connected. Connect only one.</span>"));
    QCOMPARE(
        labelText(settings, "status_upgradeInterrupted"),
        QStringLiteral("<span style=\"color:#000000; font-size:9pt\">\r\nThe upgrade was interrupted: the firmware "
                       "on the product is incomplete.\n<br>\r\nUpgrade it again before using the product.</span>"));
    QCOMPARE(
        labelText(settings, "status_verifyFailed"),
        QStringLiteral("<span style=\"color:#000000; font-size:9pt\">\r\nThe upgrade could not be verified: the "
                       "firmware on the product is incomplete.\n<br>\r\nClick install to upgrade it again.</span>"));
    QCOMPARE(labelText(settings, "status_deviceNotAnswering"),
             QStringLiteral("<span style=\"color:#000000; font-size:9pt\">\r\nThe device in upgrade mode did not "
                            "answer.\n<br>\r\nUnplug it and plug it in again.</span>"));
    QCOMPARE(labelText(settings, "status_deviceUnidentified"),
             QStringLiteral("<span style=\"color:#000000; font-size:9pt\">\r\nA device in upgrade mode is connected, "
                            "but it cannot be identified,\n<br>\r\nso it will not be upgraded.</span>"));
    QCOMPARE(labelText(settings, "app_name"), QString());
    QCOMPARE(labelText(settings, "8b2"), QStringLiteral("Click here to start upgrade."));
}

void TestGuiSettings::labelReadingRules_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("white");

    const QPoint none(-1, -1);
    QTest::addRow("only an id") << R"({"id": "x"})"
                                << "x" << none << -1 << ""
                                << "" << true << true;
    QTest::addRow("not an object") << R"(17)"
                                   << "" << none << -1 << ""
                                   << "" << true << true;
    QTest::addRow("every key") << R"({"id": "a", "position": {"x": 3, "y": 4}, "size": 12, "font": "Inter",
                                    "text": "t", "create": false, "white": false})"
                               << "a" << QPoint(3, 4) << 12 << "Inter"
                               << "t" << false << false;
    QTest::addRow("x only") << R"({"position": {"x": 10}})"
                            << "" << QPoint(10, -1) << -1 << ""
                            << "" << true << true;
    QTest::addRow("y only") << R"({"position": {"y": 7}})"
                            << "" << QPoint(-1, 7) << -1 << ""
                            << "" << true << true;
    QTest::addRow("position not an object") << R"({"position": [1, 2]})"
                                            << "" << none << -1 << ""
                                            << "" << true << true;
    QTest::addRow("coordinate as text") << R"({"position": {"x": "10", "y": 5}})"
                                        << "" << QPoint(0, 5) << -1 << ""
                                        << "" << true << true;
    QTest::addRow("negative coordinates") << R"({"position": {"x": -5, "y": 0}})"
                                          << "" << QPoint(-5, 0) << -1 << ""
                                          << "" << true << true;
    QTest::addRow("size with a fraction") << R"({"size": 2.5})"
                                          << "" << none << 0 << ""
                                          << "" << true << true;
    QTest::addRow("size as text") << R"({"size": "12"})"
                                  << "" << none << 0 << ""
                                  << "" << true << true;
    QTest::addRow("size null") << R"({"size": null})"
                               << "" << none << 0 << ""
                               << "" << true << true;
    QTest::addRow("whole number written with a point") << R"({"size": 14.0})"
                                                       << "" << none << 14 << ""
                                                       << "" << true << true;
    QTest::addRow("size beyond 32 bits") << R"({"size": 3000000000})"
                                         << "" << none << 0 << ""
                                         << "" << true << true;
    QTest::addRow("create as text") << R"({"create": "no"})"
                                    << "" << none << -1 << ""
                                    << "" << false << true;
    QTest::addRow("create as text true") << R"({"create": "true"})"
                                         << "" << none << -1 << ""
                                         << "" << false << true;
    QTest::addRow("create as number") << R"({"create": 1})"
                                      << "" << none << -1 << ""
                                      << "" << false << true;
    QTest::addRow("white as number") << R"({"white": 0})"
                                     << "" << none << -1 << ""
                                     << "" << true << false;
    QTest::addRow("create true") << R"({"create": true})"
                                 << "" << none << -1 << ""
                                 << "" << true << true;
    QTest::addRow("texts of other types") << R"({"id": 5, "font": true, "text": ["a"]})"
                                          << "" << none << -1 << ""
                                          << "" << true << true;
    QTest::addRow("escapes and markup") << R"({"text": "a\"b\\c\n<b>%1</b>"})"
                                        << "" << none << -1 << ""
                                        << "a\"b\\c\n<b>%1</b>" << true << true;
    QTest::addRow("raw line break in a string") << "{\"text\": \"a\r\nb\"}"
                                                << "" << none << -1 << ""
                                                << "a\r\nb" << true << true;
    QTest::addRow("unknown keys") << R"({"id": "k", "colour": "red", "position": {"x": 1, "y": 2, "z": 3}})"
                                  << "k" << QPoint(1, 2) << -1 << ""
                                  << "" << true << true;
}

void TestGuiSettings::labelReadingRules()
{
    QFETCH(QString, json);

    const GuiSettings settings = parseLabel(json);

    QVERIFY(settings.valid);
    QCOMPARE(settings.labels.size(), 1);
    const LabelSpec &label = settings.labels.first();
    QTEST(label.id, "id");
    QTEST(label.position, "position");
    QTEST(label.size, "size");
    QTEST(label.font, "font");
    QTEST(label.text, "text");
    QTEST(label.create, "create");
    QTEST(label.white, "white");
}

void TestGuiSettings::circleReadingRules_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("center");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<bool>("colorValid");
    QTest::addColumn<QString>("argb");

    QTest::addRow("every key") << R"({"name": "c", "center": {"x": 5, "y": 6}, "radius": 20, "pen_width": 3,
                                    "color": "#102030"})"
                               << "c" << QPoint(5, 6) << 20 << 3 << true << "#ff102030";
    QTest::addRow("empty object") << R"({})"
                                  << "" << QPoint(0, 0) << 0 << 0 << false << "";
    QTest::addRow("not an object") << R"("circle")"
                                   << "" << QPoint(0, 0) << 0 << 0 << false << "";
    QTest::addRow("radius with a fraction") << R"({"radius": 2.5})"
                                            << "" << QPoint(0, 0) << 0 << 0 << false << "";
    QTest::addRow("pen width as text") << R"({"pen_width": "2"})"
                                       << "" << QPoint(0, 0) << 0 << 0 << false << "";
    QTest::addRow("center x only") << R"({"center": {"x": 9}})"
                                   << "" << QPoint(9, 0) << 0 << 0 << false << "";
    QTest::addRow("center not an object") << R"({"center": 4})"
                                          << "" << QPoint(0, 0) << 0 << 0 << false << "";
    QTest::addRow("3 hex digits") << R"({"color": "#abc"})"
                                  << "" << QPoint(0, 0) << 0 << 0 << true << "#ffaabbcc";
    QTest::addRow("8 hex digits with alpha") << R"({"color": "#80aabbcc"})"
                                             << "" << QPoint(0, 0) << 0 << 0 << true << "#80aabbcc";
    QTest::addRow("9 hex digits") << R"({"color": "#fffaaabbb"})"
                                  << "" << QPoint(0, 0) << 0 << 0 << true << "#ffffaabb";
    QTest::addRow("12 hex digits") << R"({"color": "#ffffaaaabbbb"})"
                                   << "" << QPoint(0, 0) << 0 << 0 << true << "#ffffaabb";
    QTest::addRow("colour name") << R"({"color": "steelblue"})"
                                 << "" << QPoint(0, 0) << 0 << 0 << true << "#ff4682b4";
    QTest::addRow("transparent") << R"({"color": "transparent"})"
                                 << "" << QPoint(0, 0) << 0 << 0 << true << "#00000000";
    QTest::addRow("no such colour") << R"({"color": "blurple"})"
                                    << "" << QPoint(0, 0) << 0 << 0 << false << "";
    QTest::addRow("colour as number") << R"({"color": 255})"
                                      << "" << QPoint(0, 0) << 0 << 0 << false << "";
}

void TestGuiSettings::circleReadingRules()
{
    QFETCH(QString, json);
    QFETCH(bool, colorValid);
    QFETCH(QString, argb);

    const GuiSettings settings = parseCircle(json);

    QVERIFY(settings.valid);
    QCOMPARE(settings.circles.size(), 1);
    const CircleSpec &circle = settings.circles.first();
    QTEST(circle.name, "name");
    QTEST(circle.center, "center");
    QTEST(circle.radius, "radius");
    QTEST(circle.pen_width, "penWidth");
    QCOMPARE(circle.color.isValid(), colorValid);
    if (colorValid)
        QCOMPARE(circle.color.name(QColor::HexArgb), argb);
}

void TestGuiSettings::documentShapes_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("labelIds");
    QTest::addColumn<QStringList>("circleNames");

    QTest::addRow("not JSON") << "labels: [id: 1]" << QStringList() << QStringList();
    QTest::addRow("empty text") << "" << QStringList() << QStringList();
    QTest::addRow("truncated") << R"({"labels": [{"id": "a"})" << QStringList() << QStringList();
    QTest::addRow("root is an array") << R"([{"labels": [{"id": "a"}]}])" << QStringList() << QStringList();
    QTest::addRow("labels is an object") << R"({"labels": {"id": "a"}, "circles": [{"name": "c"}]})" << QStringList()
                                         << QStringList{"c"};
    QTest::addRow("file order") << R"({"circles": [{"name": "z"}, {"name": "a"}],
                                       "labels": [{"id": "9"}, {"id": "1"}, {"id": "5"}]})"
                                << QStringList{"9", "1", "5"} << QStringList{"z", "a"};
    QTest::addRow("duplicate ids kept") << R"({"labels": [{"id": "5"}, {"id": "5"}]})" << QStringList{"5", "5"}
                                        << QStringList();
}

void TestGuiSettings::documentShapes()
{
    QFETCH(QString, json);
    QFETCH(QStringList, circleNames);

    const GuiSettings settings = parseGuiSettings(json);

    QVERIFY(settings.valid);
    QTEST(labelIds(settings), "labelIds");
    QStringList names;
    for (const CircleSpec &circle : settings.circles)
        names << circle.name;
    QCOMPARE(names, circleNames);
}

void TestGuiSettings::labelLookup_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<int>("index");

    QTest::addRow("first of two with the same id") << "5"
                                                   << "first" << QStringList() << 0;
    QTest::addRow("unique") << "x"
                            << "only" << QStringList() << 1;
    QTest::addRow("missing") << "status_noDev"
                             << "" << QStringList{"No matching label with id \"status_noDev\" found"} << -1;
    QTest::addRow("other letter case") << "X"
                                       << "" << QStringList{"No matching label with id \"X\" found"} << -1;
    QTest::addRow("empty id matches a label without id") << ""
                                                         << "anonymous" << QStringList() << 2;
}

void TestGuiSettings::labelLookup()
{
    QFETCH(QString, id);
    QFETCH(QString, text);
    QFETCH(QStringList, warnings);

    const GuiSettings settings = parseGuiSettings(R"({"labels": [
        {"id": "5", "text": "first"}, {"id": "x", "text": "only"}, {"text": "anonymous"},
        {"id": "5", "text": "second"}]})");

    MessageCapture capture;
    QCOMPARE(labelText(settings, id), text);
    QCOMPARE(capture.texts(QtWarningMsg), warnings);

    capture.clear();
    // The lookup hands out the stored record itself, not a copy.
    const LabelSpec *label = findLabel(settings, id);
    int index = -1;
    for (int i = 0; i < settings.labels.size(); ++i) {
        if (label == &settings.labels.at(i))
            index = i;
    }
    QTEST(index, "index");
    QCOMPARE(capture.texts(QtWarningMsg), warnings);
}

void TestGuiSettings::loadGuiSettingsFromFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"labels": [{"id": "a", "text": "caf)"
               "\xc3\xa9"
               R"("}]})");
    file.close();

    const GuiSettings settings = loadGuiSettings(path);
    QCOMPARE(labelText(settings, "a"), QStringLiteral("caf\u00e9"));

    const QString missing = dir.filePath(QStringLiteral("missing.json"));
    try {
        loadGuiSettings(missing);
        QFAIL("a missing layout file must raise an error");
    } catch (const TextFileError &error) {
        QCOMPARE(error.message(), QStringLiteral("Couldn't open file: %1").arg(missing));
    }
}

void TestGuiSettings::labelTextForms_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("text");

    QTest::addRow("defaults") << R"({"id": "7a", "text": "1. Turn off."})"
                              << "Label '7a': (-1,-1) {} font='':-1: '1. Turn off.'";
    QTest::addRow("not white") << R"({"id": "a", "white": false, "position": {"x": 3, "y": 4}})"
                               << "Label 'a': (3,4) {not-white} font='':-1: ''";
    QTest::addRow("not created") << R"({"id": "a", "create": false, "font": "Inter", "size": 9})"
                                 << "Label 'a': (-1,-1) {no-create} font='Inter':9: ''";
    QTest::addRow("neither") << R"({"id": "a", "create": false, "white": false})"
                             << "Label 'a': (-1,-1) {not-white no-create} font='':-1: ''";
    QTest::addRow("placeholders in the text stay") << R"({"id": "%2", "text": "%1 with %2", "font": "%3"})"
                                                   << "Label '%2': (-1,-1) {} font='%3':-1: '%1 with %2'";
}

void TestGuiSettings::labelTextForms()
{
    QFETCH(QString, json);

    QTEST(labelSpecText(parseLabel(json).labels.first()), "text");
}

void TestGuiSettings::settingsTextForm()
{
    const GuiSettings settings = parseGuiSettings(R"({
        "circles": [{"name": "ring %1", "center": {"x": 10, "y": -20}, "radius": 8, "pen_width": 2,
                     "color": "#80ff0000"}, {"name": "plain"}],
        "labels": [{"id": "5", "text": "Follow\nthe steps"}]})");

    QCOMPARE(circleSpecText(settings.circles.first()),
             QStringLiteral("Circle 'ring %1': (10,-20), r=8, w=2, color=#80ff0000"));
    QCOMPARE(guiSettingsText(settings), QStringLiteral("GUI settings:\n"
                                                       "\tCircle 'ring %1': (10,-20), r=8, w=2, color=#80ff0000\n"
                                                       "\tCircle 'plain': (0,0), r=0, w=0, color=#ff000000\n"
                                                       "\tLabel '5': (-1,-1) {} font='':-1: 'Follow\nthe steps'\n"));
    QCOMPARE(guiSettingsText(GuiSettings()), QStringLiteral("GUI settings:\n\tInvalid\n"));
    QCOMPARE(guiSettingsText(parseGuiSettings(QString())), QStringLiteral("GUI settings:\n"));
}

QTEST_MAIN(TestGuiSettings)

#include "test_gui_settings.moc"
