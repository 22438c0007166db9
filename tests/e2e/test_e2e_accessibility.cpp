#include "emulatorstate.h"
#include "gui/windowlayout.h"
#include "logtexts.h"
#include "testdevices.h"
#include "toolrun.h"
#include "upgradesteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QString appBinary = QStringLiteral(UPGRADE_APP_BINARY);
const QString appName = QFileInfo(appBinary).fileName();
const QString client = QStringLiteral(ATSPI_CLIENT);
// pyatspi is a module of the system's own Python, not of whichever python3 is first on PATH.
const QString systemPython = QStringLiteral("/usr/bin/python3");

const int startTimeoutMs = 30000;
const int upgradeTimeoutMs = 120000;

struct ClientResult
{
    int exitCode = -1;
    QString output;
};

ClientResult finishClient(QProcess &process, int timeoutMs)
{
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    ClientResult result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

void startClient(QProcess &process, const QStringList &arguments)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(systemPython, QStringList{client} + arguments);
}

// What the watch command read: each change of the progress bar or the status line, at the
// second after install was pressed.
struct Reading
{
    double at = 0;
    bool bar = false;
    QString name;
    int value = -1;
    bool shown = false;
};

QList<Reading> readings(const QString &output)
{
    static const QRegularExpression barLine(QStringLiteral("^([0-9.]+) bar (.*) \\| (-?[0-9]+) \\| (shown|hidden)$"));
    static const QRegularExpression statusLine(QStringLiteral("^([0-9.]+) status (.*)$"));
    QList<Reading> result;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        Reading r;
        QRegularExpressionMatch m = barLine.match(line);
        if (m.hasMatch()) {
            r.bar = true;
            r.value = m.captured(3).toInt();
            r.shown = m.captured(4) == QLatin1String("shown");
        } else if (!(m = statusLine.match(line)).hasMatch()) {
            continue;
        }
        r.at = m.captured(1).toDouble();
        r.name = m.captured(2);
        result << r;
    }
    return result;
}

// The values the bar showed, shown, under this name, in the order read.
QList<int> barValues(const QList<Reading> &read, const QString &name)
{
    QList<int> values;
    for (const Reading &r : read) {
        if (r.bar && r.shown && r.name == name)
            values << r.value;
    }
    return values;
}

int indexOfName(const QList<Reading> &read, bool bar, const QString &prefix, int from = 0)
{
    for (int i = from; i < read.size(); ++i) {
        if (read.at(i).bar == bar && read.at(i).name.startsWith(prefix))
            return i;
    }
    return -1;
}

QString risingFailure(const QList<int> &values, int atLeastDistinct)
{
    if (!std::is_sorted(values.cbegin(), values.cend()))
        return QStringLiteral("went back");
    if (QSet<int>(values.cbegin(), values.cend()).size() < atLeastDistinct)
        return QStringLiteral("fewer than %1 distinct values").arg(atLeastDistinct);
    return QString();
}

// The write as read from the bar: rising through at least five values, and full when the
// restart note takes over. A reading every 50 ms can miss the last step, which the note
// follows within milliseconds; the log says whether the write's bar reached 100.
QString writeFailure(const QList<Reading> &read, const QString &log)
{
    const QList<int> upgrade = barValues(read, QStringLiteral("Upgrading firmware"));
    const QString rising = risingFailure(upgrade, 5);
    if (!rising.isEmpty())
        return QStringLiteral("the write's bar ") + rising;
    if (upgrade.last() < 90)
        return QStringLiteral("the write's bar ends at %1").arg(upgrade.last());
    const QList<int> restart = barValues(read, QStringLiteral("Waiting for the device to restart"));
    if (restart.isEmpty() || restart.first() != 100)
        return QStringLiteral("no full bar saying that the device restarts");
    return phasesCompleted(log, carriedFirmware().size());
}

// Kept beside the screenshots: the whole reading is longer than a failure message shows.
void keepReadings(const QString &name, const QString &output)
{
    QDir().mkpath(QStringLiteral(E2E_SCREENSHOT_DIR));
    QFile file(QStringLiteral(E2E_SCREENSHOT_DIR "/%1.txt").arg(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(output.toUtf8());
}

ClientResult runClient(const QStringList &arguments, int timeoutMs = startTimeoutMs)
{
    QProcess process;
    startClient(process, arguments);
    return finishClient(process, timeoutMs);
}

// Starts the program on an emulated bootloader with a product's timing, has the client press
// install and watch, and waits until the write begins. Returns what went wrong, or nothing.
QString startWatchedUpgrade(const EmulatorState &state, std::unique_ptr<ToolRun> &run, QProcess &watcher)
{
    if (!prepareRealisticDevice(state))
        return QStringLiteral("the emulated device could not be prepared");
    run = std::make_unique<ToolRun>(appBinary, QStringList{QStringLiteral("-l")}, emulatedDevice(state));
    if (run->waitForLog(buttonEnabled, startTimeoutMs) < 0)
        return run->missReport();
    startClient(watcher, {QStringLiteral("watch"), appName, QStringLiteral("D3")});
    if (!run->findWindow())
        return QStringLiteral("no window");
    if (run->waitForLog(infoLine(QStringLiteral("Download started")), upgradeTimeoutMs) < 0)
        return run->missReport();
    return QString();
}

ClientResult finishWatching(QProcess &watcher, ToolRun &run, const QString &readingsName)
{
    const ClientResult watched = finishClient(watcher, upgradeTimeoutMs);
    keepReadings(readingsName, watched.output);
    run.readOutput();
    return watched;
}

} // namespace

// A screen reader's client on the real accessibility bus, against the real program on the
// simulator. The bus and its registry come from accessibility-session.sh.
class TestEndToEndAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bareWindowIsListed();
    void upgradeThroughTheScreenReader();
    void keyboardOnlyUpgrade();
    void treeReadsDuringUpgradeAndWindows();
    void windowSpeaksTheLanguage_data();
    void windowSpeaksTheLanguage();
    void barFollowsTheRealUpgrade();
    void stallIsNotedAndGoesAway();
    void noObjectSaysNothing();

private:
    // One run of the program in a language through its states, and one run that fails to
    // start: what it showed at each point, one text a line, and its whole log.
    struct LanguageRun
    {
        QMap<QString, QStringList> shown;
        QString log;
        QString failure;
    };
    LanguageRun runInLanguage(const QString &language);
    QString readTexts(LanguageRun &result, const QString &point);
    void startupFailureInLanguage(const QString &language, LanguageRun &result);

    QProcessEnvironment oldFirmwareDevice()
    {
        return simulatorDevice(simulatorState.path(), QStringLiteral("old_firmware"));
    }

    QTemporaryDir simulatorState;
    QTemporaryDir emulatorStates;
};

void TestEndToEndAccessibility::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("needs an X server and a session bus; CTest runs it under xvfb-run, dbus-run-session and "
              "accessibility-session.sh");
    QVERIFY2(QFileInfo(systemPython).isExecutable(), "the system's python3 is missing");
    const ClientResult probe = runClient({QStringLiteral("--help")});
    QVERIFY2(!probe.output.contains(QStringLiteral("No module named")), qPrintable(probe.output));
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
}

// The control: when a plain Qt window is not listed, the set-up is at fault, not the program.
void TestEndToEndAccessibility::bareWindowIsListed()
{
    QProcess bare;
    bare.start(QStringLiteral(BARE_WINDOW), QStringList());
    QVERIFY(bare.waitForStarted());
    const ClientResult found = runClient({QStringLiteral("find"), QFileInfo(QStringLiteral(BARE_WINDOW)).fileName()});
    bare.kill();
    bare.waitForFinished();
    QVERIFY2(found.exitCode == 0, qPrintable(found.output));
}

// As a screen reader user: read the status, press install through its action, hear the
// upgrade start and the verified revision; then read the log window's lines.
void TestEndToEndAccessibility::upgradeThroughTheScreenReader()
{
    ToolRun run(appBinary, {QStringLiteral("-s"), QStringLiteral("-l")}, oldFirmwareDevice());
    const ClientResult upgraded =
        runClient({QStringLiteral("upgrade"), appName, QStringLiteral("D3")}, upgradeTimeoutMs);
    QVERIFY2(upgraded.exitCode == 0, qPrintable(upgraded.output + run.log()));
    const QString &heard = upgraded.output;
    QVERIFY2(heard.contains(QStringLiteral("status: Note: If there is no connection")), qPrintable(heard));
    QVERIFY2(heard.contains(QStringLiteral("install description: Writes firmware revision D3 to the connected")),
             qPrintable(heard));
    const int started = heard.indexOf(QStringLiteral("announced progress: Upgrading firmware"));
    const int verified =
        heard.indexOf(QStringLiteral("announced status: Connected to Rexa-8 or Rexa-8 Plus with firmware version D3"));
    QVERIFY2(started >= 0 && verified > started, qPrintable(heard));
    QVERIFY2(run.waitForLog(matches, startTimeoutMs) >= 0, qPrintable(run.missReport()));

    QVERIFY(run.findWindow());
    QVERIFY(run.pressKey(QStringLiteral("ctrl+l")));
    const ClientResult log = runClient({QStringLiteral("log"), appName});
    QVERIFY2(log.exitCode == 0, qPrintable(log.output));
    QVERIFY2(log.output.contains(QStringLiteral("Install clicked")), qPrintable(log.output));
    QVERIFY(run.terminate());
}

namespace {

// A text of the program's catalogue of `language`, as the window shows it.
QString translatedText(const QString &language, const char *context, const char *text)
{
    QTranslator catalogue;
    if (language == QLatin1String("en")
        || !catalogue.load(QStringLiteral(UPGRADE_GENERATED_DIR "/translations/upgrade_") + language))
        return QString::fromUtf8(text);
    const QString translated = catalogue.translate(context, text);
    return translated.isEmpty() ? QString::fromUtf8(text) : translated;
}

// The log with what differs from run to run masked: the run's folders, the work folder's
// random name, durations, process ids, times of day and the chosen language; and without the
// poll's scan lines, whose number follows how long each state was read.
QStringList maskedLog(const QString &log, const QStringList &folders)
{
    QString masked = log;
    for (const QString &folder : folders)
        masked.replace(folder, QStringLiteral("<folder>"));
    static const QList<QPair<QRegularExpression, QString>> variable{
        {QRegularExpression(QStringLiteral("upgrade_\\w{6}")), QStringLiteral("upgrade_<name>")},
        {QRegularExpression(QStringLiteral("\\d+ ms\\b")), QStringLiteral("<n> ms")},
        {QRegularExpression(QStringLiteral("\\b(pid|PID|process id)\\W+\\d+")), QStringLiteral("\\1 <pid>")},
        {QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?")), QStringLiteral("<time>")},
        {QRegularExpression(QStringLiteral("Language of the window: \"\\w+\"")),
         QStringLiteral("Language of the window: <language>")},
    };
    for (const auto &rule : variable)
        masked.replace(rule.first, rule.second);
    QStringList lines = masked.split(QLatin1Char('\n'));
    lines.removeAll(QStringLiteral("Debug: \"SM_A: /sig_scanning\" ((null):0, (null))"));
    return lines;
}

} // namespace

QString TestEndToEndAccessibility::readTexts(LanguageRun &result, const QString &point)
{
    QTest::qWait(500);
    const ClientResult read = runClient({QStringLiteral("texts"), appName});
    if (read.exitCode != 0)
        return QStringLiteral("not read at %1: %2").arg(point, read.output);
    result.shown.insert(point, read.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    return QString();
}

// No device, then an upgrade offered, installed with the stop question answered on the way,
// verified, and the log window opened.
TestEndToEndAccessibility::LanguageRun TestEndToEndAccessibility::runInLanguage(const QString &language)
{
    LanguageRun result;
    const QString folder = QStringLiteral("language-") + language;
    QProcessEnvironment device = simulatorDevice(simulatorState.path(), QStringLiteral("none"), folder);
    device.insert(QStringLiteral("DFU_UTIL_SIMULATOR_REBOOT_MS"), QStringLiteral("300"));
    ToolRun run(appBinary, {QStringLiteral("-s"), QStringLiteral("-l"), QStringLiteral("--language"), language},
                device);
    const QString stopTitle = translatedText(language, "DownloadStopQuestion", "Upgrade in progress");
    const QString logTitle = translatedText(language, "LogWindowDialog", "Log");
    const auto fail = [&](const QString &why) {
        result.failure = why;
        run.terminate();
        return result;
    };
    int at = run.waitForLog(noDevice, startTimeoutMs);
    if (at < 0 || !run.findWindow())
        return fail(QStringLiteral("B1: ") + run.missReport());
    QString failure = readTexts(result, QStringLiteral("B1"));
    if (!failure.isEmpty())
        return fail(failure);
    simulatorDevice(simulatorState.path(), QStringLiteral("old_firmware"), folder);
    at = run.waitForLog(buttonEnabled, startTimeoutMs, at);
    if (at < 0 || !(failure = readTexts(result, QStringLiteral("B2"))).isEmpty())
        return fail(QStringLiteral("B2: ") + run.missReport() + failure);
    if (!run.click(windowLayout::installButtonCentre)
        || (at = run.waitForLog(infoLine(QStringLiteral("Download started")), upgradeTimeoutMs, at)) < 0)
        return fail(QStringLiteral("install: ") + run.missReport());
    if (!run.pressKey(QStringLiteral("q")))
        return fail(QStringLiteral("could not press q"));
    if (!QTest::qWaitFor([&] { return run.hasWindow(stopTitle); }, startTimeoutMs)
        || !(failure = readTexts(result, QStringLiteral("stop question"))).isEmpty())
        return fail(QStringLiteral("no stop question titled ") + stopTitle + failure);
    if (!run.pressKeysIn(stopTitle, answerKeys(Answer::KeepUpgrading)))
        return fail(QStringLiteral("could not answer the stop question"));
    at = run.waitForLog(matches, upgradeTimeoutMs, at);
    if (at < 0 || !(failure = readTexts(result, QStringLiteral("B6"))).isEmpty())
        return fail(QStringLiteral("B6: ") + run.missReport() + failure);
    if (!run.pressKey(QStringLiteral("ctrl+l")))
        return fail(QStringLiteral("could not press ctrl+l"));
    if (!QTest::qWaitFor([&] { return run.hasWindow(logTitle); }, startTimeoutMs))
        return fail(QStringLiteral("no log window titled ") + logTitle);
    if (!(failure = readTexts(result, QStringLiteral("log window"))).isEmpty())
        return fail(failure);
    run.terminate();
    result.log = maskedLog(run.log(), {run.tempPath(), run.runtimePath(), simulatorState.path()}).join('\n');
    startupFailureInLanguage(language, result);
    return result;
}

// A temporary folder that is a file: the start-up failure box.
void TestEndToEndAccessibility::startupFailureInLanguage(const QString &language, LanguageRun &result)
{
    QTemporaryDir base;
    const QString notAFolder = base.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    if (!file.open(QIODevice::WriteOnly)) {
        result.failure = QStringLiteral("could not make the file ") + notAFolder;
        return;
    }
    QProcessEnvironment env;
    env.insert(QStringLiteral("TMPDIR"), notAFolder);
    ToolRun run(appBinary, {QStringLiteral("--language"), language}, env);
    const QString title = translatedText(language, "StartupFailureBox", "Cannot create the work folder");
    if (run.waitForLog(QStringLiteral("Start-up failed"), startTimeoutMs) < 0 || !run.findWindow()) {
        result.failure = QStringLiteral("start-up failure: ") + run.missReport();
        return;
    }
    if (!QTest::qWaitFor([&] { return run.hasWindow(title); }, startTimeoutMs))
        result.failure = QStringLiteral("no box titled ") + title;
    else
        result.failure = readTexts(result, QStringLiteral("start-up failure"));
    run.terminate();
}

void TestEndToEndAccessibility::windowSpeaksTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    for (const char *language : {"de", "es", "fr", "it", "ja", "pl", "zh_CN", "pseudo"})
        QTest::addRow("%s", language) << QString::fromLatin1(language);
}

// The real program as a screen reader reads it, at each point of a run: none of the English
// run's texts of its own (the product's and the tool's names aside) is left in another
// language, and the log reads as the English run's, line for line.
void TestEndToEndAccessibility::windowSpeaksTheLanguage()
{
    QFETCH(QString, language);
    static const LanguageRun english = runInLanguage(QStringLiteral("en"));
    QVERIFY2(english.failure.isEmpty(), qPrintable(english.failure));
    QVERIFY2(english.shown.value(QStringLiteral("B2")).contains(QStringLiteral("Click here to start upgrade.")),
             qPrintable(english.shown.value(QStringLiteral("B2")).join('\n')));
    const LanguageRun translated = runInLanguage(language);
    QVERIFY2(translated.failure.isEmpty(), qPrintable(translated.failure));
    for (const QString &code : {QStringLiteral("en"), language}) {
        const LanguageRun &run = code == language ? translated : english;
        QString texts;
        for (auto point = run.shown.cbegin(); point != run.shown.cend(); ++point)
            texts += QStringLiteral("== %1\n%2\n").arg(point.key(), point.value().join(QLatin1Char('\n')));
        keepReadings(QStringLiteral("language-texts-") + code, texts);
        keepReadings(QStringLiteral("language-log-") + code, run.log);
    }
    // The tool's name, the revision, and the product table's name for no product.
    const QStringList kept{QStringLiteral("Kelvora Firmware Upgrade Tool"), QStringLiteral("D3"),
                           QStringLiteral("N/A")};
    for (auto point = english.shown.cbegin(); point != english.shown.cend(); ++point) {
        const QStringList shown = translated.shown.value(point.key());
        QVERIFY2(shown.size() >= point.value().size() - 1, qPrintable(point.key() + '\n' + shown.join('\n')));
        QStringList stillEnglish;
        for (const QString &text : point.value()) {
            if (shown.contains(text) && !kept.contains(text.trimmed())
                && !text.startsWith(QStringLiteral("Kelvora Rexa")))
                stillEnglish << text;
        }
        QVERIFY2(stillEnglish.isEmpty(), qPrintable(point.key() + ": " + stillEnglish.join('\n')));
    }
    const QStringList lines = translated.log.split(QLatin1Char('\n'));
    const QStringList englishLines = english.log.split(QLatin1Char('\n'));
    int same = 0;
    while (same < lines.size() && same < englishLines.size() && lines.at(same) == englishLines.at(same))
        ++same;
    QVERIFY2(lines == englishLines, qPrintable(QStringLiteral("line %1 differs:\n%2\nin English:\n%3")
                                                   .arg(same + 1)
                                                   .arg(lines.value(same), englishLines.value(same))));
}

// Tab reaches the install button once it is enabled, Space presses it.
void TestEndToEndAccessibility::keyboardOnlyUpgrade()
{
    ToolRun run(appBinary, {QStringLiteral("-s"), QStringLiteral("-l")}, oldFirmwareDevice());
    const int offered = run.waitForLog(buttonEnabled, startTimeoutMs);
    QVERIFY2(offered >= 0, qPrintable(run.missReport()));
    QVERIFY(run.findWindow());
    QVERIFY(run.pressKey(QStringLiteral("Tab")));
    // The focus frame on the install button, for the eye.
    QVERIFY(run.screenshot(QStringLiteral("keyboard-install-focused")));
    QVERIFY(run.pressKey(QStringLiteral("space")));
    QVERIFY2(run.waitForLog(infoLine(QStringLiteral("Install clicked")), startTimeoutMs, offered) >= 0,
             qPrintable(run.missReport()));
    QVERIFY2(run.waitForLog(matches, upgradeTimeoutMs, offered) >= 0, qPrintable(run.missReport()));
    QVERIFY(run.terminate());
    QCOMPARE(run.exitCode(), 0);
}

// A client reading the whole tree again and again while the upgrade runs and the log
// window and the stop question open and close: the program never goes away.
void TestEndToEndAccessibility::treeReadsDuringUpgradeAndWindows()
{
    ToolRun run(appBinary, {QStringLiteral("-s"), QStringLiteral("-l")}, oldFirmwareDevice());
    QVERIFY2(run.waitForLog(buttonEnabled, startTimeoutMs) >= 0, qPrintable(run.missReport()));
    QProcess reader;
    startClient(reader, {QStringLiteral("reads"), appName, QStringLiteral("100")});
    QVERIFY(run.findWindow());
    QVERIFY(run.pressKey(QStringLiteral("Tab")));
    QVERIFY(run.pressKey(QStringLiteral("space")));
    const int upgradingAt = run.waitForLog(upgrading, startTimeoutMs);
    QVERIFY2(upgradingAt >= 0, qPrintable(run.missReport()));
    // The stop question while the firmware is written, kept upgrading with its default.
    QVERIFY(run.pressKey(QStringLiteral("q")));
    QTRY_VERIFY_WITH_TIMEOUT(run.hasWindow(stopQuestionTitle), startTimeoutMs);
    QVERIFY(run.pressKeysIn(stopQuestionTitle, answerKeys(Answer::KeepUpgrading)));
    while (reader.state() != QProcess::NotRunning && run.isRunning()) {
        QVERIFY(run.pressKey(QStringLiteral("ctrl+l")));
        QTest::qWait(300);
    }
    const ClientResult reads = finishClient(reader, upgradeTimeoutMs);
    QVERIFY2(reads.exitCode == 0, qPrintable(reads.output + run.log()));
    QCOMPARE(reads.output.count(QStringLiteral("read ")), 100);
    QVERIFY2(run.waitForLog(matches, upgradeTimeoutMs, upgradingAt) >= 0, qPrintable(run.missReport()));
    QVERIFY2(run.isRunning(), qPrintable(run.log()));
    QVERIFY(run.terminate());
    QCOMPARE(run.exitCode(), 0);
}

// The carried dfu-util against the emulated bootloader at a product's timing: the bar's value,
// as a screen reader reads it, follows the erase and the write to 100, says that the device
// restarts, then follows the read-back to the verified end.
void TestEndToEndAccessibility::barFollowsTheRealUpgrade()
{
    EmulatorState state(emulatorStates.path() + QStringLiteral("/progress"));
    std::unique_ptr<ToolRun> run;
    QProcess watcher;
    const QString started = startWatchedUpgrade(state, run, watcher);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    for (const char *shot : {"progress-writing-1", "progress-writing-2"}) {
        QTest::qWait(1000);
        QVERIFY(run->screenshot(QLatin1String(shot)));
    }
    const ClientResult watched = finishWatching(watcher, *run, QStringLiteral("progress-readings"));
    QVERIFY2(watched.exitCode == 0, qPrintable(watched.output + run->log()));
    QVERIFY2(run->waitForLog(matches, startTimeoutMs) >= 0, qPrintable(run->missReport()));
    const QList<Reading> read = readings(watched.output);

    const QString write = writeFailure(read, run->log());
    QVERIFY2(write.isEmpty(), qPrintable(write + QLatin1Char('\n') + watched.output));
    const int restart = indexOfName(read, true, QStringLiteral("Waiting for the device to restart"));
    const int verify = indexOfName(read, true, QStringLiteral("Uploading & verifying"));
    QVERIFY2(restart >= 0 && verify > restart, qPrintable(watched.output));
    QVERIFY2(indexOfName(read, false, QStringLiteral("Waiting for the device to restart")) >= 0,
             qPrintable(watched.output));
    const QList<int> readBack = barValues(read, QStringLiteral("Uploading & verifying"));
    QVERIFY2(risingFailure(readBack, 2).isEmpty(), qPrintable(risingFailure(readBack, 2) + watched.output));
    QCOMPARE(barValues(read, QStringLiteral("Done. Disconnect USB cable.")), QList<int>{100});
    QVERIFY(run->terminate());
    verifyFirmwareWritten(state, carriedFirmware());
}

// A device that stops answering in the middle of the write for 15 s: after about 10 s the
// status line says so and that the write goes on; the note goes when the write moves again,
// and the upgrade is verified.
void TestEndToEndAccessibility::stallIsNotedAndGoesAway()
{
    EmulatorState state(emulatorStates.path() + QStringLiteral("/stall"));
    std::unique_ptr<ToolRun> run;
    QProcess watcher;
    const QString started = startWatchedUpgrade(state, run, watcher);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    QTest::qWait(500);
    QVERIFY(state.setSwitch(EmulatorState::StopsAnswering));
    QTest::qWait(12000);
    QVERIFY(run->screenshot(QStringLiteral("progress-stalled")));
    QTest::qWait(3000);
    state.clearSwitch(EmulatorState::StopsAnswering);
    const ClientResult watched = finishWatching(watcher, *run, QStringLiteral("progress-stall-readings"));
    QVERIFY2(watched.exitCode == 0, qPrintable(watched.output + run->log()));
    QVERIFY2(run->waitForLog(matches, startTimeoutMs) >= 0, qPrintable(run->missReport()));
    const QList<Reading> read = readings(watched.output);

    const int note = indexOfName(read, false, QStringLiteral("The device has not answered for"));
    QVERIFY2(note > 0, qPrintable(watched.output));
    // The last step before the note is where the device stopped answering.
    int lastStep = note - 1;
    while (lastStep > 0 && !read.at(lastStep).bar)
        --lastStep;
    const double quiet = read.at(note).at - read.at(lastStep).at;
    QVERIFY2(quiet >= 9.5 && quiet <= 12.5, qPrintable(QString::number(quiet) + QLatin1Char('\n') + watched.output));
    const int noteGone = note + 1 < read.size() ? indexOfName(read, false, QString(), note + 1) : -1;
    const int restart = indexOfName(read, true, QStringLiteral("Waiting for the device to restart"));
    QVERIFY2(noteGone > note && restart > noteGone
                 && !read.at(noteGone).name.startsWith(QStringLiteral("The device has not answered")),
             qPrintable(watched.output));
    const QString write = writeFailure(read, run->log());
    QVERIFY2(write.isEmpty(), qPrintable(write + QLatin1Char('\n') + watched.output));
    QVERIFY(run->terminate());
    verifyFirmwareWritten(state, carriedFirmware());
}

// Reviewing the window object by object, a screen reader user meets nothing it cannot name:
// every object without children has a name, in the offer and in the log window.
void TestEndToEndAccessibility::noObjectSaysNothing()
{
    ToolRun run(appBinary, {QStringLiteral("-s"), QStringLiteral("-l")}, oldFirmwareDevice());
    QVERIFY2(run.waitForLog(buttonEnabled, startTimeoutMs) >= 0, qPrintable(run.missReport()));
    const ClientResult offer = runClient({QStringLiteral("empty"), appName});
    QVERIFY2(offer.exitCode == 0, qPrintable(offer.output));
    QVERIFY(run.findWindow());
    QVERIFY(run.pressKey(QStringLiteral("ctrl+l")));
    QTRY_VERIFY_WITH_TIMEOUT(run.hasWindow(QStringLiteral("Log")), startTimeoutMs);
    const ClientResult withLog = runClient({QStringLiteral("empty"), appName});
    QVERIFY2(withLog.exitCode == 0, qPrintable(withLog.output));
    QVERIFY(run.terminate());
}

QTEST_GUILESS_MAIN(TestEndToEndAccessibility)
#include "test_e2e_accessibility.moc"
