#include "app/startup.h"

#include "gui/appconfig.h"
#include "app/appstate.h"
#include "app/commandline.h"
#include "app/fonts.h"
#include "app/instancelock.h"
#include "app/sessionend.h"
#include "app/startupclock.h"
#include "app/terminationsignals.h"
#include "app/translation.h"
#include "app/workfilesetup.h"
#include "app/writeguard.h"
#include "base/textfile.h"
#include "base/workfiles.h"
#include "device/fwinfo.h"
#include "dfu/dfucommand.h"
#include "dfu/dfuoperations.h"
#include "dfu/simulator.h"
#include "flow/sm_b.h"
#include "flow/writespan.h"
#include "gui/flowwindowconnections.h"
#include "gui/mainwindow.h"
#include "gui/startupfailurebox.h"
#include "log/logwindow.h"
#include "log/logwindowdialog.h"
#include "log/messagehandler.h"
#include "worker/sm_a.h"

#include <QAccessible>
#include <QApplication>
#include <QDebug>
#include <QShortcut>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

const QString programName = QStringLiteral("Kelvora Firmware Upgrade Tool");
// A product restarts into its bootloader within seconds after the write; one that has not
// been read again within a minute is not coming back by itself (a pulled cable, a product
// switched off), and sleep and shutdown are no longer held off for it.
const int deviceReturnMs = 60000;
// While no device is there the bus is listed twice a second; a connected device is polled
// once a second, which is how soon a click on install reaches it.
const int scanPauseMs = 500;
const int pollPauseMs = 1000;

// The two windows live until the end of the shutdown sequence.
std::unique_ptr<LogWindow> logWindowOwner;
std::unique_ptr<MainWindow> mainWindowOwner;
// Held until the process ends.
InstanceLock instanceLock;
// Held while the firmware on the device is at stake.
std::unique_ptr<WriteGuard> writeGuard;

// Forcing a thread to end is the last resort; the worker normally ends within one poll pass.
void stopWorker()
{
    qInfo() << "Trying to stop sm_A";
    sm_A->requestStop();
    if (!sm_A->wait(1000)) {
        qWarning() << "Oops, SM_A not dead yet";
        sm_A->terminate();
        sm_A->wait();
    }
}

void toggleLogWindow()
{
    if (logWindow)
        logWindow->toggle_visibility(mainWindow);
}

void addLogWindowShortcut(QWidget *window)
{
    auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+L")), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, &toggleLogWindow, Qt::DirectConnection);
}

// The event loop cannot react to a termination signal while a start-up run blocks the
// GUI thread, so the run itself watches for it.
DfuRunOptions startUpRunOptions()
{
    DfuRunOptions options;
    options.stopRequested = &terminationRequested;
    return options;
}

GuiSettings loadLayout()
{
    try {
        return loadGuiSettings(QStringLiteral(":resources/settings_GUI.json"));
    } catch (const TextFileError &error) {
        // The layout is carried inside the program; without it there is nothing to show.
        qFatal("%s", qPrintable(error.message()));
    }
}

// Written straight to standard error: no log window exists yet, and on Windows Qt's own
// output would go to the debugger instead.
void refuseSecondInstance()
{
    std::fputs("Another instance of the upgrade tool is already running.\n", stderr);
    std::fflush(stderr);
    showAnotherInstanceRunning();
}

void refuseUnknownLanguage()
{
    const QString text = QStringLiteral("Unknown language \"%1\"; the languages carried are: %2.\n")
                             .arg(requestedLanguage, carriedLanguages().join(QStringLiteral(", ")));
    std::fputs(qPrintable(text), stderr);
    std::fflush(stderr);
}

// The window's first accessible change would ask this, and on Linux asking connects to the
// session bus: a wait on another process, spent here while the carried dfu-util answers its
// test. Nothing is logged meanwhile, so the log keeps its order.
void askWhetherAScreenReaderListens()
{
    QAccessible::isActive();
}

// Once, instead of a failed dfu-util run in every poll cycle.
void logStartupFailure(const StartupFailure &failure)
{
    qInfo() << "Start-up failed, no device will be read: could not" << startupStepText(failure.step) << "in"
            << failure.folder << "-" << failure.reason;
}

// The guard is taken before the worker is asked to write, and given up once the write and
// its verification are over; a shutdown that waits for the write gives it up itself. A device
// that has not come back by then is no longer said to restart.
void guardTheWrite()
{
    auto *span = new WriteSpan(sm_B.get(), deviceReturnMs, sm_B.get());
    QObject::connect(span, &WriteSpan::begun, span,
                     [] { writeGuard = std::make_unique<WriteGuard>(programName, mainWindow); });
    QObject::connect(span, &WriteSpan::ended, span, [] {
        writeGuard.reset();
        if (mainWindow)
            mainWindow->stopAwaitingRestart();
    });
}

// After the event loop has ended, or in its place when the session ends.
void shutDownInOrder()
{
    sm_B->stop();
    sm_A->requestStop();
    // Cutting the write would leave the product without working firmware; a second
    // termination signal still ends the program at once.
    if (sm_A->isDownloading())
        qInfo() << "Waiting for the firmware download to finish before shutting down";
    qInfo() << "Waiting 2 s before deleting objects";
    QThread::sleep(2);
    sm_A.reset();
    // The worker has ended, so nothing is written any more, and nothing will be verified.
    writeGuard.reset();
    sm_B.reset();
    // The event loop has ended, so what the worker logged meanwhile still waits for it.
    logWindow->deliverQueuedMessages();

    mainWindowOwner.reset();
    logWindowOwner.reset();
}

} // namespace

bool startApplication(QApplication &app)
{
    processCommandLine(app);
    const QString language = installTranslation(app, requestedLanguage);
    if (language.isEmpty()) {
        refuseUnknownLanguage();
        return false;
    }
    if (!instanceLock.acquire()) {
        refuseSecondInstance();
        return false;
    }
    quitEventLoopOnTerminationSignals(app);
    markStartupStep("command-line");
    setDefaultFont();
    markStartupStep("fonts");

    logWindowOwner = std::make_unique<LogWindow>();
    logWindow = logWindowOwner.get();
    if (useLogWindow)
        qInstallMessageHandler(logWindowMessageHandler);

    markStartupStep("log-window");
    logRunModeLine();
    if (simulator::use)
        setupSimulator(false);
    else
        dfuToolDirectory = workDirectoryPath();
    logPlatformLine();
    logLanguageLine(language);
    WorkFilePreparation workFiles(startUpRunOptions());
    askWhetherAScreenReaderListens();
    const StartupFailure failure = workFiles.finish();
    if (failure.failed())
        logStartupFailure(failure);

    const FW_Info &desired = desiredFwInfo();
    qInfo() << "Desired (embedded)" << desired;
    markStartupStep("desired-firmware");
    appConfig.gui = loadLayout();
    markStartupStep("layout");
    appConfig.desiredType = desired.product.type;
    appConfig.desiredRevision = desired.revision;

    mainWindowOwner.reset(createMainWindow(&appConfig, nullptr, simulator::use));
    mainWindow = mainWindowOwner.get();
    mainWindow->setWindowTitle(programName);
    markStartupStep("main-window");

    sm_A = std::make_unique<SM_A>(workFilePath(FirmwareDfu), workFilePath(FirmwareBin), workFilePath(UploadedFw),
                                  scanPauseMs, pollPauseMs);
    sm_A->addDebugConnections();
    sm_B = std::make_unique<SM_B>(sm_A.get(), appConfig.desiredType, appConfig.desiredRevision);
    sm_B->addDebugConnections();
    guardTheWrite();

    connectApplicationSignals(app);
    shutDownWithSession(app, &shutDownInOrder);
    // The worker's first report must find the flow in its initial state. After a failed
    // start-up it is not started at all: every run it made would fail the same way.
    if (!failure.failed()) {
        QObject::connect(
            sm_B.get(), &QStateMachine::started, sm_B.get(),
            []() {
                qInfo() << "Starting sm_A";
                sm_A->start();
            },
            Qt::DirectConnection);
    }
    sm_B->start();
    markStartupStep("worker-and-flow");
    QObject::connect(mainWindow, &MainWindow::paintingPaused, mainWindow, &releaseBrandFontPages);
    mainWindow->show();
    markStartupStep("shown");
    if (failure.failed())
        showStartupFailure(mainWindow, failure);
    return true;
}

void connectApplicationSignals(QApplication &app)
{
    SM_B *flow = sm_B.get();

    QObject::connect(
        mainWindow, &MainWindow::finished, mainWindow,
        []() {
            qInstallMessageHandler(nullptr);
            qInfo() << "Msg-handler reset";
        },
        Qt::DirectConnection);
    QObject::connect(
        mainWindow, &MainWindow::downloadStopConfirmed, mainWindow, [] { sm_A->stopDownloadNow(); },
        Qt::DirectConnection);
    QObject::connect(mainWindow, &MainWindow::finished, flow, &QStateMachine::stop);
    QObject::connect(mainWindow, &MainWindow::finished, mainWindow, &stopWorker, Qt::DirectConnection);
    QObject::connect(flow, &QStateMachine::finished, &app, &QCoreApplication::quit);

    connectFlowToWindow(flow, mainWindow);

    addLogWindowShortcut(mainWindow);
    QObject::connect(logWindow, &LogWindow::dialogBuilt, logWindow, &addLogWindowShortcut, Qt::DirectConnection);
    // The shutdown blocks the event loop for seconds; the log window goes with the main
    // window rather than stay on the screen, frozen, meanwhile.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, logWindow, &LogWindow::hide);
}

int finishApplication(int exitCode)
{
    qInfo() << "app.exec() returns: " << exitCode;
    shutDownInOrder();
    return exitCode;
}
