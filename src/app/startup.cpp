#include "app/startup.h"

#include "app/appstate.h"
#include "app/commandline.h"
#include "app/fonts.h"
#include "app/terminationsignals.h"
#include "app/workfiles.h"
#include "device/fwinfo.h"
#include "dfu/dfucommand.h"
#include "dfu/dfuoperations.h"
#include "dfu/simulator.h"
#include "gui/installbutton.h"
#include "gui/mainwindow.h"
#include "log/logwindow.h"
#include "log/logwindowdialog.h"
#include "log/messagehandler.h"

#include <QApplication>
#include <QDebug>
#include <QShortcut>
#include <QThread>

#include <memory>

namespace {

// The two windows live until the end of the shutdown sequence.
std::unique_ptr<LogWindow> logWindowOwner;
std::unique_ptr<MainWindow> mainWindowOwner;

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

GuiSettings loadLayout()
{
    try {
        return loadGuiSettings(QStringLiteral(":resources/settings_GUI.json"));
    } catch (const TextFileError &error) {
        // The layout is carried inside the program; without it there is nothing to show.
        qFatal("%s", qPrintable(error.message()));
    }
}

} // namespace

void startApplication(QApplication &app)
{
    processCommandLine(app);
    quitEventLoopOnTerminationSignals(app);
    setDefaultFont();

    logWindowOwner = std::make_unique<LogWindow>();
    logWindow = logWindowOwner.get();
    if (useLogWindow)
        qInstallMessageHandler(logWindowMessageHandler);

    logRunModeLine();
    if (simulator::use)
        setupSimulator(false);
    else
        dfuToolDirectory = workDirectoryPath();
    logPlatformLine();
    extractWorkFiles({FirmwareDfu, FirmwareBin, DfuUtilExe}, true);
    makeExecutable(dfuUtilPath());
    testDfuUtilExecution();

    const FW_Info &desired = desiredFwInfo();
    qInfo() << "Desired (embedded)" << desired;
    appConfig.gui = loadLayout();
    appConfig.desiredType = desired.product.type;
    appConfig.desiredRevision = desired.revision;

    mainWindowOwner.reset(createMainWindow(&appConfig, nullptr, simulator::use));
    mainWindow = mainWindowOwner.get();
    mainWindow->setWindowTitle(QStringLiteral("Kelvora Firmware Upgrade Tool"));

    connectApplicationSignals(app);
    mainWindow->show();
}

void connectApplicationSignals(QApplication &app)
{
    Q_UNUSED(app)
    QObject::connect(
        mainWindow, &MainWindow::finished, mainWindow,
        []() {
            qInstallMessageHandler(nullptr);
            qInfo() << "Msg-handler reset";
        },
        Qt::DirectConnection);

    addLogWindowShortcut(mainWindow);
    addLogWindowShortcut(logWindow->dialog());
}

int finishApplication(int exitCode)
{
    qInfo() << "app.exec() returns: " << exitCode;
    qInfo() << "Waiting 2 s before deleting objects";
    QThread::sleep(2);

    mainWindowOwner.reset();
    logWindowOwner.reset();
    return exitCode;
}
