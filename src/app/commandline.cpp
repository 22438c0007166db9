#include "app/commandline.h"

#include "app/appstate.h"
#include "base/platform.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>

namespace {

const char *boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

void processCommandLine(const QCoreApplication &app)
{
    processCommandLine(app.arguments());
}

void processCommandLine(const QStringList &arguments)
{
    const QCommandLineOption useSimulator(QStringList{QStringLiteral("s"), QStringLiteral("use-simulator")},
                                          QStringLiteral("Use simulated device interaction."));
    const QCommandLineOption noUseSimulator(QStringList{QStringLiteral("S"), QStringLiteral("no-use-simulator")},
                                            QStringLiteral("Disable use of simulated device interaction."));
    const QCommandLineOption useLogWindowOption(QStringList{QStringLiteral("l"), QStringLiteral("use-log-window")},
                                                QStringLiteral("Enable use of log window (open it with Ctrl-l)"));
    const QCommandLineOption languageOption(QStringLiteral("language"),
                                            QStringLiteral("Show the window in language CODE (en: English)."),
                                            QStringLiteral("CODE"));

    QCommandLineParser parser;
    parser.addOption(useSimulator);
    parser.addOption(noUseSimulator);
    parser.addOption(useLogWindowOption);
    parser.addOption(languageOption);
    // process() reports a parse error in the toolkit's way and exits with code 1.
    parser.process(arguments);

    const bool noSimulatorSet = parser.isSet(noUseSimulator);
    const bool simulatorSet = parser.isSet(useSimulator);
    qDebug().nospace() << "Initial value of 'simulator::use'=" << boolText(simulator::use)
                       << ", isSet('-s')=" << boolText(simulatorSet) << ", isSet('-S')=" << boolText(noSimulatorSet);

    if (simulatorSet)
        simulator::use = true;
    if (noSimulatorSet)
        simulator::use = false;
    if (parser.isSet(useLogWindowOption))
        useLogWindow = true;
    requestedLanguage = parser.value(languageOption);
}

void logRunModeLine()
{
    if (simulator::use)
        qInfo() << "Will use simulator (i.e. option 'use_simulator).";
    else
        qInfo() << "Will use real device (i.e. no option 'use_simulator'.)";
}

void logPlatformLine()
{
    qInfo().noquote() << "Compiled for platform (OS):" << platformName(compiledPlatform()) << "with 'DEBUG'"
                      << (debugBuild ? "defined" : "not defined");
}
