#include "app/appstate.h"
#include "app/commandline.h"
#include "app/fonts.h"
#include "app/instancelock.h"
#include "base/platform.h"
#include "base/textfile.h"
#include "base/workfiles.h"

#include "messagecapture.h"
#include "pageresidency.h"
#include "programrun.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QLockFile>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QResource>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The build must define the macro as a string literal holding the path of the program under test.
const QString appBinary = QStringLiteral(UPGRADE_APP_BINARY);

// A resource that cannot be opened gives an empty array, so a missing one shows up as a failed
// size or content check in the caller.
QByteArray resourceBytes(const QString &name)
{
    QFile file(QStringLiteral(":resources/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QStringList localeVariables{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

QString languageLine(const QString &language)
{
    return QStringLiteral("Language of the window: \"%1\"").arg(language);
}

// The start-up log up to the worker's start, with the work folder and the language line masked.
QStringList startUpLog(QString output, const QString &tempPath)
{
    output.replace(tempPath, QStringLiteral("TMP"));
    QStringList lines = output.left(output.indexOf(QStringLiteral("Starting sm_A"))).split(QLatin1Char('\n'));
    lines.replaceInStrings(QRegularExpression(QStringLiteral("upgrade_\\w{6}")), QStringLiteral("upgrade_XXXXXX"));
    lines.replaceInStrings(QRegularExpression(QStringLiteral("Language of the window: \"\\w+\"")),
                           QStringLiteral("Language of the window"));
    return lines;
}

// Gives bare folder names, not paths, so callers put `dir` in front again. An empty list means
// that no work directory was made or that it has been removed.
QStringList workDirectoriesIn(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("upgrade_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

class TestApp : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void commandLineErrorsEndTheProgram_data();
    void commandLineErrorsEndTheProgram();
    void programRunsHeadless_data();
    void programRunsHeadless();
    void languageFromTheSystem_data();
    void languageFromTheSystem();
    void unknownLanguageIsRefused();
    void logStaysEnglish();
    void instancesHaveTheirOwnWorkDirectory();
    void secondTerminationSignalEndsABlockedStartUp();
    void secondStartIsRefused();
    void lockOfAKilledInstanceIsTakenOver();
    void lockLeftUnderThisProcessIdIsTakenOver();
    void startWithoutUsablePlatform_data();
    void startWithoutUsablePlatform();
    void shutdownLinesReachTheLogWindow();
    void temporaryFolderNameThatIsNotUtf8();

    void extractWorkFiles();
    void makeExecutable();
    void removeFileIfExists();
    void readTextFile();

    void platformNames_data();
    void platformNames();

    void fontsRegisterOnce();
    void brandFontPagesAreGivenBack_data();
    void brandFontPagesAreGivenBack();
    void missingFontsKeepTheDefaultFont();
    void emptyFamilyLeavesTheDefaultFont();

    void carriedFirmwareImage();
    void carriedDfuFileMatchesTheImage();
    void carriedDfuFilePassesDfuSuffix();
    void carriedBackgroundPicture();
    void carriedLayoutFileKeepsItsLineEnds();
};

void TestApp::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("simulator");
    QTest::addColumn<bool>("logWindow");
    QTest::addColumn<QString>("debugLine");

    const QString line = QStringLiteral("Initial value of 'simulator::use'=false, isSet('-s')=%1, isSet('-S')=%2");
    QTest::addRow("no options") << QStringList{} << false << false << line.arg("false", "false");
    QTest::addRow("-s") << QStringList{"-s"} << true << false << line.arg("true", "false");
    QTest::addRow("-S") << QStringList{"-S"} << false << false << line.arg("false", "true");
    QTest::addRow("-s -S") << QStringList{"-s", "-S"} << false << false << line.arg("true", "true");
    QTest::addRow("-S -s") << QStringList{"-S", "-s"} << false << false << line.arg("true", "true");
    QTest::addRow("-sl") << QStringList{"-sl"} << true << true << line.arg("true", "false");
    QTest::addRow("-lS") << QStringList{"-lS"} << false << true << line.arg("false", "true");
    QTest::addRow("--use-log-window") << QStringList{"--use-log-window"} << false << true << line.arg("false", "false");
    QTest::addRow("long names") << QStringList{"--use-simulator", "--no-use-simulator"} << false << false
                                << line.arg("true", "true");
    QTest::addRow("repeated -s") << QStringList{"-s", "-s", "--use-simulator"} << true << false
                                 << line.arg("true", "false");
}

void TestApp::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, simulator);
    QFETCH(bool, logWindow);
    QFETCH(QString, debugLine);

    // Both flags are globals that keep their value from one row to the next, and the expected line
    // reports an initial value of false, so each row has to start from a reset.
    simulator::use = false;
    useLogWindow = false;
    MessageCapture capture;
    // The first element takes the place of argv[0]; the options under test start at the second.
    processCommandLine(QStringList{QStringLiteral("kelvora-upgrade-tool")} + arguments);

    QCOMPARE(simulator::use, simulator);
    QCOMPARE(useLogWindow, logWindow);
    // Comparing the whole list also proves that parsing writes just this one debug line.
    QCOMPARE(capture.texts(QtDebugMsg), QStringList{debugLine});
}

// Asking for help counts as an ending with exit code 1 too, as do a known letter bundled with an
// unknown one (-sx) and a switch that is given a value.
void TestApp::commandLineErrorsEndTheProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("--help") << QStringList{"--help"};
    QTest::addRow("-h") << QStringList{"-h"};
    QTest::addRow("unknown long option") << QStringList{"--verbose"};
    QTest::addRow("unknown short option among known") << QStringList{"-sx"};
    QTest::addRow("switch given a value") << QStringList{"--use-simulator=yes"};
    QTest::addRow("version") << QStringList{"--version"};
}

void TestApp::commandLineErrorsEndTheProgram()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir temp;
    ProgramRun run(appBinary, temp.path(), arguments);
    // A program that accepted the arguments would go on into its event loop and not end by itself,
    // so running into this limit means that they were not refused.
    QVERIFY(run.process.waitForFinished(20000));
    const QString output = QString::fromLocal8Bit(run.process.readAll());

    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 1);
    // Neither the parser's debug line nor the run mode line may appear, and no work directory may
    // exist: the program has to end before it acts on any option.
    QVERIFY2(!output.contains(QStringLiteral("Will use")), qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("Initial value")), qPrintable(output));
    QVERIFY(workDirectoriesIn(temp.path()).isEmpty());
}

void TestApp::programRunsHeadless_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("runModeLine");

    const QString real = QStringLiteral("Will use real device (i.e. no option 'use_simulator'.)");
    const QString sim = QStringLiteral("Will use simulator (i.e. option 'use_simulator).");
    QTest::addRow("no options") << QStringList{} << real;
    QTest::addRow("-s") << QStringList{"-s"} << sim;
    QTest::addRow("-S") << QStringList{"-S"} << real;
    QTest::addRow("-s -S") << QStringList{"-s", "-S"} << real;
    QTest::addRow("-l") << QStringList{"-l"} << real;
    QTest::addRow("-sl") << QStringList{"-sl"} << sim;
}

void TestApp::languageFromTheSystem_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language");
    QTest::addRow("LANGUAGE") << QStringList{"LANGUAGE=de", "LANG=C"} << QStringList{} << "de";
    QTest::addRow("LANGUAGE with a fallback")
        << QStringList{"LANGUAGE=pt_BR:ja", "LANG=en_US.UTF-8"} << QStringList{} << "ja";
    QTest::addRow("LC_ALL") << QStringList{"LC_ALL=fr_FR.UTF-8"} << QStringList{} << "fr";
    QTest::addRow("LC_ALL over LANG") << QStringList{"LC_ALL=it_IT.UTF-8", "LANG=pl_PL.UTF-8"} << QStringList{} << "it";
    QTest::addRow("LANG") << QStringList{"LANG=zh_CN.UTF-8"} << QStringList{} << "zh_CN";
    QTest::addRow("language not carried") << QStringList{"LANG=pt_BR.UTF-8"} << QStringList{} << "en";
    QTest::addRow("no locale") << QStringList{} << QStringList{} << "en";
    QTest::addRow("--language over the locale")
        << QStringList{"LANGUAGE=de", "LANG=de_DE.UTF-8"} << QStringList{"--language", "es"} << "es";
    QTest::addRow("--language en") << QStringList{"LANG=pl_PL.UTF-8"} << QStringList{"--language=en"} << "en";
    QTest::addRow("--language pseudo") << QStringList{} << QStringList{"--language", "pseudo"} << "pseudo";
}

void TestApp::languageFromTheSystem()
{
    QFETCH(QStringList, variables);
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);

    QProcessEnvironment environment;
    for (const QString &variable : variables)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    QStringList unset = localeVariables;
    for (const QString &name : environment.keys())
        unset.removeAll(name);
    QTemporaryDir temp;
    ProgramRun run(appBinary, temp.path(), QStringList{"-s"} + arguments, environment, unset);
    QVERIFY2(run.waitForOutput(QStringLiteral("Language of the window:")), qPrintable(run.output));
    QVERIFY2(run.waitForOutput(QStringLiteral("Desired (embedded)")), qPrintable(run.output));
    QVERIFY2(run.output.contains(languageLine(language)), qPrintable(run.output));
    QCOMPARE(run.output.count(QStringLiteral("Language of the window:")), 1);
    QVERIFY(run.terminate());
}

void TestApp::unknownLanguageIsRefused()
{
    QTemporaryDir temp;
    ProgramRun run(appBinary, temp.path(), {"-s", "--language", "xx"});
    QVERIFY(run.waitUntilEnded());
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 1);
    QVERIFY2(run.output.contains(QStringLiteral(
                 "Unknown language \"xx\"; the languages carried are: de, en, es, fr, it, ja, pl, zh_CN.")),
             qPrintable(run.output));
    QVERIFY2(!run.output.contains(QStringLiteral("Will use")), qPrintable(run.output));
    QVERIFY(workDirectoriesIn(temp.path()).isEmpty());
}

// The log reads the same whatever the window's language.
void TestApp::logStaysEnglish()
{
    QStringList english;
    {
        QTemporaryDir temp;
        ProgramRun run(appBinary, temp.path(), {"-sl", "--language", "en"});
        QVERIFY2(run.waitForOutput(QStringLiteral("Starting sm_A")), qPrintable(run.output));
        english = startUpLog(run.output, temp.path());
        QVERIFY(run.terminate());
    }
    QVERIFY(english.size() > 10);
    for (const char *language : {"de", "zh_CN", "pseudo"}) {
        QTemporaryDir temp;
        ProgramRun run(appBinary, temp.path(), {"-sl", "--language", language});
        QVERIFY2(run.waitForOutput(QStringLiteral("Starting sm_A")), qPrintable(run.output));
        QCOMPARE(startUpLog(run.output, temp.path()), english);
        QVERIFY(run.terminate());
    }
}

// Follows one start through its log lines in the order they appear, then ends it and expects an
// orderly exit. Waiting for a later line lets the earlier ones be checked without a wait of their
// own.
void TestApp::programRunsHeadless()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, runModeLine);

    QTemporaryDir temp;
    ProgramRun run(appBinary, temp.path(), arguments);
    // Holds only for a program built for Linux without DEBUG; another build of it fails here.
    const QString platformLine = QStringLiteral("Compiled for platform (OS): Linux with 'DEBUG' not defined");
    QVERIFY2(run.waitForOutput(platformLine), qPrintable(run.output));
    QVERIFY2(run.output.contains(runModeLine), qPrintable(run.output));
    // The run mode has to be decided and logged before the platform line.
    QVERIFY(run.output.indexOf(runModeLine) < run.output.indexOf(platformLine));

    // The simulator's script, or the dfu-util unpacked into this run's work directory,
    // passes the execution test; the carried firmware is read in both modes.
    QVERIFY2(run.waitForOutput(QStringLiteral("Result of execution test: status was ok and output: \"as expected\"")),
             qPrintable(run.output));
    // Which tool the program really uses is told by the path in the log line of its version run:
    // the simulator script at its fixed place, or the dfu-util in the work directory.
    const QString versionRun = QStringLiteral("Start  \"%1\" (");
    if (runModeLine.startsWith(QStringLiteral("Will use simulator"))) {
        QVERIFY2(run.output.contains(versionRun.arg(QStringLiteral(UPGRADE_SIMULATOR_DIR "/dfu-util_simulator.sh"))),
                 qPrintable(run.output));
    } else {
        // The work directory ends in six characters that differ from run to run, so only a pattern
        // can match it, for example upgrade_Ab12Cd. The temporary path is escaped because it may
        // hold characters with a meaning in a pattern.
        const QRegularExpression workDirectoryTool(
            QRegularExpression::escape(QStringLiteral("Start  \"") + temp.path() + QStringLiteral("/upgrade_"))
            + QStringLiteral("\\w{6}/dfu-util\" \\(\"-V\"\\)"));
        QVERIFY2(run.output.contains(workDirectoryTool), qPrintable(run.output));
    }
    QVERIFY2(run.waitForOutput(QStringLiteral("Desired (embedded) FW info:")), qPrintable(run.output));

    QVERIFY(run.terminate());
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    QVERIFY2(run.output.contains(QStringLiteral("app.exec() returns:  0")), qPrintable(run.output));
}

// Both programs share one temporary folder but each ProgramRun has its own runtime folder, where
// the instance lock lives, so the second is not refused and their work directories can be compared
// side by side.
void TestApp::instancesHaveTheirOwnWorkDirectory()
{
    QTemporaryDir temp;
    ProgramRun first(appBinary, temp.path(), {QStringLiteral("-s")});
    ProgramRun second(appBinary, temp.path(), {QStringLiteral("-s")});
    // This line comes after the work files are unpacked, so from here on the directories and their
    // contents can be checked.
    QVERIFY(first.waitForOutput(QStringLiteral("Changing file permissions")));
    QVERIFY(second.waitForOutput(QStringLiteral("Changing file permissions")));

    const QStringList dirs = workDirectoriesIn(temp.path());
    QCOMPARE(dirs.size(), 2);
    for (const QString &dir : dirs) {
        QVERIFY(QFileInfo::exists(temp.path() + "/" + dir + "/firmware.bin"));
        QVERIFY(QFileInfo::exists(temp.path() + "/" + dir + "/dfu-util"));
    }

    // Ctrl+C in a terminal ends the program as orderly as the desktop's SIGTERM.
    QVERIFY(first.terminate(SIGTERM));
    QVERIFY(second.terminate(SIGINT));
    for (const ProgramRun *run : {&first, &second}) {
        QCOMPARE(run->process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run->process.exitCode(), 0);
        QVERIFY2(run->output.contains(QStringLiteral("SM_A: Waiting in dtor")), qPrintable(run->output));
    }
    // Each instance has to remove its own work directory on the way out, whichever of the two
    // signals ended it.
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// The first signal ends the hanging execution test and asks for the orderly shutdown;
// one more, while that shutdown still runs, is not absorbed but ends the process.
void TestApp::secondTerminationSignalEndsABlockedStartUp()
{
    QTemporaryDir temp;
    QProcessEnvironment hang;
    // Makes the simulator script hang in its version command, which the program runs as its
    // execution test during start-up.
    hang.insert(QStringLiteral("DFU_UTIL_SIMULATOR_HANG"), QStringLiteral("version"));
    ProgramRun run(appBinary, temp.path(), {QStringLiteral("-s")}, hang);
    QFile pidFile(run.simulatorState() + QStringLiteral("/hung.pid"));
    QVERIFY2(run.waitForOutput(QStringLiteral("\"--dfu-util-command\", \"version\"")), qPrintable(run.output));
    // The script writes its process id once it hangs. Waiting for that makes sure the first signal
    // meets a blocked run and not one that is still starting.
    QTRY_VERIFY_WITH_TIMEOUT(pidFile.size() > 0, 20000);

    ::kill(pid_t(run.process.processId()), SIGTERM);
    // The second signal may go out only after the first has been acted on: two pending signals of
    // the same kind merge into one, and the process would then see a single request.
    QVERIFY2(run.waitForOutput(QStringLiteral("Run stopped on request:")), qPrintable(run.output));
    QVERIFY(run.terminate(SIGTERM));
    // The orderly shutdown would have ended normally, after its 2-second wait.
    QCOMPARE(run.process.exitStatus(), QProcess::CrashExit);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t hungPid = pid_t(pidFile.readAll().trimmed().toLongLong());
    // Signal 0 delivers nothing and only asks whether the process exists; ESRCH means it is gone.
    // The hung script must not outlive the program, although the program itself died by a signal.
    // An unreadable id would become 0, which addresses the test's own process group, so the check
    // would fail rather than pass.
    QVERIFY(::kill(hungPid, 0) == -1 && errno == ESRCH);
}

// A double start is common; two instances would both offer to upgrade the one device.
void TestApp::secondStartIsRefused()
{
    // Each instance gets its own temporary folder, so whatever the refused one might leave behind
    // can be told from the work directory of the running one.
    QTemporaryDir firstTemp;
    ProgramRun first(appBinary, firstTemp.path(), {QStringLiteral("-s")});
    QVERIFY2(first.waitForOutput(QStringLiteral("Starting sm_A")), qPrintable(first.output));

    QTemporaryDir secondTemp;
    QProcessEnvironment sameUser;
    // The lock file lies in the runtime folder, so handing the second instance the first one's
    // folder makes the two compete as starts by the same user would.
    sameUser.insert(QStringLiteral("XDG_RUNTIME_DIR"), first.runtimeDir.path());
    ProgramRun second(appBinary, secondTemp.path(), {QStringLiteral("-s")}, sameUser);
    QVERIFY2(second.waitUntilEnded(5000), qPrintable(second.output));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 1);
    QVERIFY2(second.output.contains(QStringLiteral("\nAnother instance of the upgrade tool is already running.\n")),
             qPrintable(second.output));
    // Refused before anything was made or run.
    QVERIFY2(!second.output.contains(QStringLiteral("Will use")), qPrintable(second.output));
    QCOMPARE(QDir(secondTemp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // The script's state folder would exist if the second instance had run the simulator even
    // once.
    QVERIFY(!QFileInfo::exists(second.simulatorState()));

    // The refusal must not disturb the holder: it still runs and still ends with 0.
    QCOMPARE(first.process.state(), QProcess::Running);
    QVERIFY(first.terminate());
    QCOMPARE(first.process.exitCode(), 0);
}

// SIGKILL cannot be caught, so the killed instance has no chance to remove its lock file. The next
// start under the same runtime folder has to recognise the file as stale and take the lock over.
void TestApp::lockOfAKilledInstanceIsTakenOver()
{
    QTemporaryDir temp;
    QTemporaryDir runtime;
    QProcessEnvironment sameUser;
    sameUser.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const QString lock = runtime.path() + QStringLiteral("/kelvora-upgrade-tool.lock");
    {
        ProgramRun killed(appBinary, temp.path(), {QStringLiteral("-s")}, sameUser);
        QVERIFY2(killed.waitForOutput(QStringLiteral("Starting sm_A")), qPrintable(killed.output));
        QVERIFY(QFileInfo::exists(lock));
        QVERIFY(killed.terminate(SIGKILL));
    }
    // Without a leftover file the next start would have nothing to take over, and the test would
    // prove nothing.
    QVERIFY(QFileInfo::exists(lock));

    ProgramRun next(appBinary, temp.path(), {QStringLiteral("-s")}, sameUser);
    QVERIFY2(next.waitForOutput(QStringLiteral("Starting sm_A")), qPrintable(next.output));
    QVERIFY2(!next.output.contains(QStringLiteral("Another instance")), qPrintable(next.output));
    QVERIFY(next.terminate());
    QCOMPARE(next.process.exitCode(), 0);
    // An orderly end removes the lock file, unlike the kill above.
    QVERIFY(!QFileInfo::exists(lock));
}

// Process ids are handed out again, under Wine at once: a lock left by an instance that was
// killed can name the very process that starts next, which Qt alone takes for a live holder.
void TestApp::lockLeftUnderThisProcessIdIsTakenOver()
{
    QTemporaryDir runtime;
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Runs also when a failed check leaves the function early, so later tests do not inherit a
    // path to the removed folder.
    const auto restore = qScopeGuard([&runtimeBefore] { qputenv("XDG_RUNTIME_DIR", runtimeBefore); });
    const QString path = InstanceLock::path();
    // Makes sure that the lock path follows the changed variable; otherwise the test would
    // overwrite the lock of a really running instance.
    QVERIFY(path.startsWith(runtime.path()));

    QByteArray leftBehind;
    {
        // A real QLockFile produces the contents, so the forged file has the format Qt reads. It
        // is read while the lock is held, because releasing the lock at the end of the block
        // deletes the file.
        QLockFile ownLock(path);
        QVERIFY(ownLock.tryLock(0));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        leftBehind = file.readAll();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(leftBehind), qint64(leftBehind.size()));
    file.close();
    // The first line of a Qt lock file is the holder's process id. It has to be this process's own
    // id, or the case under test does not arise.
    QVERIFY(leftBehind.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));

    InstanceLock lock;
    QVERIFY(lock.acquire());
    // Taken over, not run without: a second instance is still kept out.
    QLockFile second(path);
    QVERIFY(!second.tryLock(0));
    // LockFailedError means that somebody holds the lock; a permission or other file error would
    // also make tryLock() fail, but would say nothing about the takeover.
    QCOMPARE(second.error(), QLockFile::LockFailedError);
}

// `unset` names the variables to take out of the environment. An empty `platform` or `display`
// means that the test sets no value for it.
void TestApp::startWithoutUsablePlatform_data()
{
    QTest::addColumn<QStringList>("unset");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("line");

    QTest::addRow("no display") << QStringList{"DISPLAY", "QT_QPA_PLATFORM"} << QString() << QString()
                                << "No display: set DISPLAY or QT_QPA_PLATFORM";
    QTest::addRow("display nobody serves") << QStringList{"QT_QPA_PLATFORM"} << QString() << ":4711"
                                           << "No display: cannot connect to \":4711\"; set DISPLAY or QT_QPA_PLATFORM";
    QTest::addRow("plugin that does not exist")
        << QStringList() << "nosuch" << QString()
        << "Qt platform plugin \"nosuch\" is missing: set QT_QPA_PLATFORM to an installed one";
}

// Qt would abort with its advice to reinstall; the start ends with the cause and leaves
// nothing behind.
void TestApp::startWithoutUsablePlatform()
{
    QFETCH(QStringList, unset);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, line);

    QTemporaryDir temp;
    QProcessEnvironment env;
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    ProgramRun run(appBinary, temp.path(), {QStringLiteral("-s")}, env, unset);
    QVERIFY(run.waitUntilEnded());
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 1);
    // The whole output is compared, so not even one line from Qt may stand beside the program's
    // own.
    QCOMPARE(run.output, line + QLatin1Char('\n'));
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // The runtime folder has to be empty as well: a refused start leaves no lock file behind.
    QCOMPARE(QDir(run.runtimeDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// With the log window the worker's lines reach standard error only through the window,
// after it shows them; those of the shutdown come when the event loop has already ended.
void TestApp::shutdownLinesReachTheLogWindow()
{
    QTemporaryDir temp;
    QProcessEnvironment hang;
    // The worker's first listing hangs, so there is a run to cut when the stop comes, and its
    // lines are certain to be written during the shutdown.
    hang.insert(QStringLiteral("DFU_UTIL_SIMULATOR_HANG"), QStringLiteral("list"));
    ProgramRun run(appBinary, temp.path(), {QStringLiteral("-sl")}, hang);
    QFile pidFile(run.simulatorState() + QStringLiteral("/hung.pid"));
    QVERIFY2(run.waitForOutput(QStringLiteral("Info: Starting sm_A")), qPrintable(run.output));
    QTRY_VERIFY_WITH_TIMEOUT(pidFile.size() > 0, 20000);

    QVERIFY(run.terminate(SIGTERM));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    const QString script = QStringLiteral(UPGRADE_SIMULATOR_DIR "/dfu-util_simulator.sh");
    // The tail in brackets is the source position, which Qt leaves null and 0 when the program is
    // built without message context.
    const QString stopLine = QStringLiteral("Info: Run stopped on request: \"%1\" ((null):0, (null))").arg(script);
    const QString exitLine = QStringLiteral("Info: Exit with -1 from \"%1\"").arg(script);
    const QString returnLine = QStringLiteral("Info: app.exec() returns:  0 ((null):0, (null))");
    QVERIFY2(run.output.contains(stopLine), qPrintable(run.output));
    QVERIFY2(run.output.contains(exitLine), qPrintable(run.output));
    // This order shows that both lines of the cut run were written after the event loop had
    // returned, when the window no longer gets events from it.
    QVERIFY(run.output.indexOf(returnLine) < run.output.indexOf(stopLine));
    QVERIFY(run.output.indexOf(stopLine) < run.output.indexOf(exitLine));
}

// Qt cannot name such a folder at all, so it answers no temporary path; the folder is
// there all the same, and that is what the user must be told.
void TestApp::temporaryFolderNameThatIsNotUtf8()
{
    QTemporaryDir base;
    // The lone byte 0xE9 is an accented letter in Latin-1 but no complete sequence in UTF-8. The
    // folder is made with mkdir() because no QString can stand for this name.
    const QByteArray folder = QFile::encodeName(base.path()) + "/caf\xe9";
    QVERIFY(::mkdir(folder.constData(), 0700) == 0);
    // QTemporaryDir cannot remove what Qt cannot name.
    const std::unique_ptr<const char, int (*)(const char *)> removeFolder(folder.constData(), ::rmdir);

    QProcessEnvironment env;
    // Fixes the encoding to UTF-8 whatever the locale of the test run; under a Latin-1 locale the
    // name would be valid.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("APP"), appBinary);
    // The environment of a QProcess is text: only a shell can hand on the raw byte.
    const QString command = QStringLiteral("TMPDIR=\"$(printf '%s/caf\\351' \"$0\")\" exec \"$APP\"");
    // With `sh -c`, the first argument after the command becomes $0, here the base folder. printf
    // turns \351, octal for 0xE9, into the raw byte, and exec replaces the shell by the program,
    // so the signal from terminate() reaches the program and not a shell in between.
    ProgramRun run(QStringLiteral("/bin/sh"), base.path(), {QStringLiteral("-c"), command, base.path()}, env);
    // The byte that does not decode is shown as \xe9, which the quoted log line escapes once more.
    const QString shownFolder = base.path() + QStringLiteral("/caf\\\\xe9");
    const QString failure =
        QStringLiteral("Start-up failed, no device will be read: could not create its work folder in \"%1\" - "
                       "\"The temporary folder's name is not valid in the system's encoding (UTF-8)\"")
            .arg(shownFolder);
    QVERIFY2(run.waitForOutput(failure), qPrintable(run.output));
    // The failure does not end the program: it goes on to show the firmware it carries and later
    // exits with 0, but the worker thread is not started.
    QVERIFY2(run.waitForOutput(QStringLiteral("Desired (embedded)")), qPrintable(run.output));
    QVERIFY(run.terminate());
    QCOMPARE(run.process.exitCode(), 0);
    // A claim that the folder does not exist, or Qt's own warning about the name, would lead the
    // user away from the real cause.
    QVERIFY2(!run.output.contains(QStringLiteral("does not exist")), qPrintable(run.output));
    QVERIFY2(!run.output.contains(QStringLiteral("QFSFileEngine")), qPrintable(run.output));
    QVERIFY2(!run.output.contains(QStringLiteral("Starting sm_A")), qPrintable(run.output));
    // Nothing was made in it: it goes as an empty folder.
    QCOMPARE(::rmdir(folder.constData()), 0);
}

void TestApp::extractWorkFiles()
{
    QVERIFY(workDirectoryIsValid());
    const QList<WorkFile> files{FirmwareDfu, FirmwareBin, DfuUtilExe};
    {
        MessageCapture capture;
        // The leading :: is needed here and in the tests below: the slot of the same name hides
        // the free function inside the class.
        QVERIFY(::extractWorkFiles(files, true));
        QCOMPARE(capture.texts(QtDebugMsg), (QStringList{QStringLiteral("Extracted  \"firmware.dfu\""),
                                                         QStringLiteral("Extracted  \"firmware.bin\""),
                                                         QStringLiteral("Extracted  \"dfu-util\"")}));
        QCOMPARE(capture.texts(QtInfoMsg), QStringList());
    }
    QCOMPARE(QFileInfo(workFilePath(FirmwareBin)).size(), resourceBytes("firmware.bin").size());
    QCOMPARE(workFilePath(FirmwareBin), workDirectoryPath() + "/firmware.bin");
    {
        MessageCapture capture;
        // The files are there from the first pass, so with true each one now fails. The three
        // messages show that the loop does not stop at the first failure.
        QVERIFY(!::extractWorkFiles(files, true));
        QCOMPARE(capture.texts(QtInfoMsg), (QStringList{QStringLiteral("Failed to extract  \"firmware.dfu\""),
                                                        QStringLiteral("Failed to extract  \"firmware.bin\""),
                                                        QStringLiteral("Failed to extract  \"dfu-util\"")}));
        QCOMPARE(capture.texts(QtDebugMsg), QStringList());
    }
    // With false, the same files being there already is no failure.
    QVERIFY(::extractWorkFiles(files, false));
}

void TestApp::makeExecutable()
{
    const QString missing = workDirectoryPath() + "/no-such-file";
    {
        MessageCapture capture;
        QVERIFY(!::makeExecutable(missing));
        QCOMPARE(capture.texts(QtWarningMsg),
                 QStringList{"Failed to mark file (doesn't exist) as executable: \"" + missing + "\""});
    }

    ::extractWorkFiles({DfuUtilExe}, false);
    // Holds whether this call unpacked the tool or an earlier test did, since false accepts an
    // existing file.
    QVERIFY(QFileInfo::exists(dfuUtilPath()));
    MessageCapture capture;
    QVERIFY(::makeExecutable(dfuUtilPath()));
    QCOMPARE(capture.texts(QtDebugMsg),
             QStringList{"Changing file permissions to make it executable: \"" + dfuUtilPath() + "\""});
    const QFile::Permissions permissions = QFile::permissions(dfuUtilPath());
    QVERIFY(permissions & QFileDevice::ExeUser);
    QVERIFY(permissions & QFileDevice::ExeGroup);
    QVERIFY(permissions & QFileDevice::ExeOther);

    // The permission bits alone do not prove that the tool can run, so it is started for real; -V
    // needs no device.
    QProcess dfuUtil;
    dfuUtil.start(dfuUtilPath(), {QStringLiteral("-V")});
    QVERIFY(dfuUtil.waitForFinished());
    QCOMPARE(dfuUtil.exitCode(), 0);
    QVERIFY(dfuUtil.readAllStandardOutput().startsWith("dfu-util "));
}

// Only a plain file is removed: a folder stays, and a missing path passes without an error.
void TestApp::removeFileIfExists()
{
    QTemporaryDir temp;
    const QString dir = temp.path() + "/sub";
    QVERIFY(QDir().mkdir(dir));
    ::removeFileIfExists(dir);
    QVERIFY(QFileInfo(dir).isDir());

    ::removeFileIfExists(temp.path() + "/missing");

    const QString file = temp.path() + "/stale.bin";
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("stale");
    f.close();
    ::removeFileIfExists(file);
    QVERIFY(!QFileInfo::exists(file));
}

void TestApp::readTextFile()
{
    QTemporaryDir temp;
    const QString path = temp.path() + "/text.json";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The length is given because the text holds a NUL, at which QByteArray would otherwise stop.
    // Reading has to end there: the expected text is the first 17 bytes, with \r\n kept and the
    // two bytes of the umlaut decoded as UTF-8.
    f.write(QByteArray("line one\r\nzwei \xc3\xbc\0after the NUL", 30));
    f.close();
    QCOMPARE(::readTextFile(path), QString::fromUtf8("line one\r\nzwei \xc3\xbc"));

    const QString missing = temp.path() + "/missing.json";
    try {
        ::readTextFile(missing);
        // Reached only when nothing was thrown; without it a silent return would pass the test.
        QFAIL("no error raised for a missing file");
    } catch (const TextFileError &error) {
        QCOMPARE(error.message(), "Couldn't open file: " + missing);
    }
}

void TestApp::platformNames_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("name");

    // The names are a contract, not a copy of the code: the start-up line carries them, and
    // the log's readers (the Windows run among them) compare that line to the letter.
    QTest::addRow("Linux") << int(Platform::Linux) << "Linux";
    QTest::addRow("macOS") << int(Platform::MacOS) << "macOS";
    QTest::addRow("Windows") << int(Platform::Windows) << "windows";
    QTest::addRow("unknown") << int(Platform::Unknown) << "unknown";
    // The column is an int so that it can carry a value outside the enumeration; such a value
    // gives an empty name.
    QTest::addRow("no such platform") << 7 << QString();
}

void TestApp::platformNames()
{
    QFETCH(int, platform);
    QFETCH(QString, name);

    QCOMPARE(platformName(Platform(platform)), name);
    // Does not depend on the row: the test itself has to be built for Linux.
    QCOMPARE(compiledPlatform(), Platform::Linux);
}

void TestApp::fontsRegisterOnce()
{
    MessageCapture capture;
    const QString family = loadBrandFonts();
    QVERIFY(!family.isEmpty());
    // The second call has to return the same family without registering the files again.
    QCOMPARE(loadBrandFonts(), family);
    QCOMPARE(brandFontFamily, family);
    // Two files registered, and nothing more on the second call.
    QCOMPARE(QFontDatabase::applicationFontFamilies(0), QStringList{family});
    QVERIFY(!QFontDatabase::applicationFontFamilies(1).isEmpty());
    QVERIFY(QFontDatabase::applicationFontFamilies(2).isEmpty());

    setDefaultFont();
    QCOMPARE(capture.texts(QtInfoMsg), QStringList{"Load/set default font: \"" + family + "\""});
    QVERIFY(QFontDatabase::applicationFontFamilies(2).isEmpty());
    // A widget made after the change takes the application font, so the label shows what the
    // windows will get.
    QLabel label(QStringLiteral("plain"));
    QCOMPARE(label.font().family(), family);
    QCOMPARE(label.font().pointSize(), 11);
}

// The faces read the fonts where they lie in the program. Given back once the texts are
// drawn, a text at a size not drawn before reads the glyphs again, as the file holds them.
void TestApp::brandFontPagesAreGivenBack_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("weight");
    QTest::addRow("regular") << QStringLiteral(":resources/KelvoraSans-Regular.otf") << int(QFont::Normal);
    QTest::addRow("bold") << QStringLiteral(":resources/KelvoraSans-Bold.otf") << int(QFont::Bold);
}

void TestApp::brandFontPagesAreGivenBack()
{
    QFETCH(QString, path);
    QFETCH(int, weight);
    const QString text = QStringLiteral("Connect the device: Grüße, façade 0123456789");
    QFont font(loadBrandFonts());
    font.setWeight(weight);
    font.setPixelSize(23);
    QImage drawn(800, 60, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter(&drawn).drawText(drawn.rect(), 0, text, nullptr);
    const QResource carried(path);
    QVERIFY(carried.isValid());
    QVERIFY(mappedPagesWithin(carried.data(), carried.size()) > 0);

    releaseBrandFontPages();
    QCOMPARE(mappedPagesWithin(carried.data(), carried.size()), 0);

    font.setPixelSize(37);
    const QRawFont inPlace = QRawFont::fromFont(font);
    QCOMPARE(inPlace.weight(), weight);
    const QVector<quint32> glyphs = inPlace.glyphIndexesForString(text);
    QList<QPainterPath> outlines;
    for (quint32 glyph : glyphs)
        outlines << inPlace.pathForGlyph(glyph);
    QVERIFY(mappedPagesWithin(carried.data(), carried.size()) > 0);
    const QRawFont copy(QByteArray(reinterpret_cast<const char *>(carried.data()), int(carried.size())), 37);
    QCOMPARE(copy.familyName(), inPlace.familyName());
    for (int i = 0; i < glyphs.size(); ++i) {
        QVERIFY(!outlines[i].isEmpty() || text[i].isSpace());
        QCOMPARE(outlines[i], copy.pathForGlyph(glyphs[i]));
    }
}

void TestApp::missingFontsKeepTheDefaultFont()
{
    const QFont before = QApplication::font();
    MessageCapture capture;
    // The loader is passed in, so the failure can be produced with paths that do not exist. The
    // second file is tried even though the first failed, which gives one warning for each and a
    // last one for the font as a whole.
    setDefaultFont([] {
        return loadBrandFonts(QStringLiteral("/nonexistent/regular.otf"), QStringLiteral("/nonexistent/bold.otf"));
    });
    QCOMPARE(capture.texts(QtWarningMsg),
             (QStringList{QStringLiteral("Unable to load font from  \"/nonexistent/regular.otf\""),
                          QStringLiteral("Unable to load font from  \"/nonexistent/bold.otf\""),
                          QStringLiteral("Unable to load/set the Kelvora font as default")}));
    // The failed load overwrites the global family, so the name stored by the earlier successful
    // load is gone from here on.
    QCOMPARE(brandFontFamily, QString());
    QCOMPARE(QApplication::font(), before);
}

void TestApp::emptyFamilyLeavesTheDefaultFont()
{
    const QFont before = QApplication::font();
    applyDefaultFont(QString());
    QCOMPARE(QApplication::font(), before);
}

void TestApp::carriedFirmwareImage()
{
    const QByteArray image = resourceBytes("firmware.bin");
    // 262144 bytes. A wrong size ends the test here, so the fixed offsets below cannot read past
    // the image.
    QCOMPARE(image.size(), 256 * 1024);
    const auto word = [&image](int offset) {
        return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(image.constData() + offset));
    };
    QCOMPARE(word(428), 0x01234712u);
    QCOMPARE(word(432), 0xFFFFFF8Cu);
    // The image starts with the vector table of an ARM Cortex-M: word 0 is the initial stack
    // pointer, which has to lie in RAM from 0x20000000, and word 1 is the address of the reset
    // handler.
    QCOMPARE(word(0) & 0xFFFF0000u, 0x20000000u);
    const quint32 reset = word(4);
    // The lowest bit of a Cortex-M handler address marks Thumb code and must be set. The handler
    // also has to lie inside the image once it is in flash, from 0x08000000 up to 0x0803FFFF.
    QVERIFY(reset & 1u);
    QVERIFY(reset >= 0x08000000u && reset < 0x08000000u + quint32(image.size()));
}

// Walks through the DfuSe container by fixed offsets: an 11-byte prefix, a 274-byte target prefix,
// the 8-byte element header at 285, the data at 293, and a 16-byte suffix at the end.
void TestApp::carriedDfuFileMatchesTheImage()
{
    const QByteArray dfu = resourceBytes("firmware.dfu");
    const QByteArray image = resourceBytes("firmware.bin");
    const auto word = [&dfu](int offset) {
        return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(dfu.constData() + offset));
    };
    QVERIFY(dfu.startsWith("DfuSe\x01"));
    QCOMPARE(int(word(6)), dfu.size());
    QCOMPARE(dfu.at(10), char(1));
    QCOMPARE(dfu.mid(11, 6), QByteArray("Target"));
    QCOMPARE(dfu.at(17), char(0));
    // The last four bytes of the target prefix, at offset 281, count its elements. There has to be
    // just one, since the checks below take its header to follow at once.
    QCOMPARE(word(11 + 274 - 4), 1u);
    QCOMPARE(word(11 + 274), 0x08000000u);
    QCOMPARE(int(word(11 + 274 + 4)), image.size());
    QCOMPARE(dfu.mid(11 + 274 + 8, image.size()), image);
    const QByteArray suffix = dfu.right(16);
    // The ids are stored low byte first: 11 df is product 0xDF11, 83 04 is vendor 0x0483. The next
    // six bytes are the DFU version 0x011A, the mark UFD and the suffix length 16.
    QCOMPARE(suffix.mid(2, 4), QByteArray("\x11\xdf\x83\x04", 4));
    QCOMPARE(suffix.mid(6, 6), QByteArray("\x1a\x01UFD\x10", 6));
}

void TestApp::carriedDfuFilePassesDfuSuffix()
{
    const QString dfuSuffix = QStandardPaths::findExecutable(QStringLiteral("dfu-suffix"));
    // A machine without the tool skips the test instead of failing it.
    if (dfuSuffix.isEmpty())
        QSKIP("dfu-suffix (Debian package dfu-util) is not installed");
    QTemporaryDir temp;
    const QString path = temp.path() + "/firmware.dfu";
    // The external tool cannot read a Qt resource, so it gets a copy on disk. It also covers the
    // suffix checksum, which the comparison of single fields leaves out.
    QVERIFY(QFile::copy(QStringLiteral(":resources/firmware.dfu"), path));

    QProcess check;
    check.start(dfuSuffix, {QStringLiteral("-c"), path});
    QVERIFY(check.waitForFinished());
    const QByteArray output = check.readAllStandardOutput() + check.readAllStandardError();
    QVERIFY2(check.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("Vendor ID:\t0x0483") && output.contains("Product ID:\t0xDF11"), output.constData());
}

void TestApp::carriedBackgroundPicture()
{
    QImage picture;
    // Naming the format makes the load fail for data that is not a JPEG, whatever the resource is
    // called.
    QVERIFY(picture.loadFromData(resourceBytes("background.jpg"), "JPG"));
    QVERIFY(picture.width() >= 665 && picture.height() >= 517);
    // The light-grey texts stand on the upper part: it must be dark.
    const QRgb sample = picture.pixel(picture.width() / 10, picture.height() / 10);
    // qGray() runs from 0 for black to 255 for white. One pixel, a tenth of the way in from the
    // left and the top, is sampled for the whole upper part.
    QVERIFY(qGray(sample) < 80);
}

void TestApp::carriedLayoutFileKeepsItsLineEnds()
{
    const QByteArray layout = resourceBytes("settings_GUI.json");
    QVERIFY(layout.contains("\r\n"));
    // Equal counts mean that no \n stands without a \r before it. The check above is needed as
    // well, since a file without line ends would give 0 on both sides.
    QCOMPARE(layout.count("\n"), layout.count("\r\n"));
}

// Creates the QApplication that the label and font tests need, then runs the slots. The moc file
// is included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestApp)
#include "test_app.moc"
