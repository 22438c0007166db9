#include "upgradesteps.h"

#include "emulatorstate.h"
#include "gui/windowlayout.h"
#include "toolrun.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

QStringList answerKeys(Answer answer)
{
    // The default button keeps upgrading; "Stop now" is a Tab away.
    return answer == Answer::StopNow ? QStringList{QStringLiteral("Tab"), QStringLiteral("space")}
                                     : QStringList{QStringLiteral("Return")};
}

QString installAndVerify(ToolRun &run, int from, const QString &outcome, const QString &screenshotPrefix,
                         const StepTimeouts &timeouts)
{
    int at = run.waitForLog(buttonEnabled, timeouts.startMs, from);
    if (at < 0)
        return run.missReport();
    if (!run.findWindow() || !run.screenshot(screenshotPrefix + "-1-upgrade-offered"))
        return QStringLiteral("could not find or capture the window with the offer");
    if (!run.click(windowLayout::installButtonCentre))
        return QStringLiteral("could not click install");
    for (const QString &step : {infoLine(QStringLiteral("Install clicked")), upgrading}) {
        at = run.waitForLog(step, timeouts.startMs, at);
        if (at < 0)
            return run.missReport();
    }
    QTest::qWait(1000);
    run.screenshot(screenshotPrefix + "-2-upgrading");
    for (const QString &step : {verifying, outcome}) {
        at = run.waitForLog(step, timeouts.upgradeMs, at);
        if (at < 0)
            return run.missReport();
    }
    QTest::qWait(500);
    run.screenshot(screenshotPrefix + "-3-verified");
    return QString();
}

QString phasesCompleted(const QString &log, qint64 bytes)
{
    for (const char *phase : {"Erase", "Download", "Upload"}) {
        const QString name = QLatin1String(phase);
        if (!log.contains(infoLine(name + QStringLiteral(" started"))))
            return name + QStringLiteral(" never started");
        const QRegularExpression ended(
            QStringLiteral("%1 ended after [0-9]+ ms with %2 bytes at 100 %").arg(name).arg(bytes));
        if (!ended.match(log).hasMatch())
            return name + QStringLiteral(" did not reach 100 %");
    }
    return QString();
}

void verifyNamedUntilTheCauseGoes(ToolRun &run, const QString &report, const QString &shown,
                                  const std::function<void()> &removeCause, const QString &screenshotPrefix,
                                  const StepTimeouts &timeouts)
{
    int at = run.waitForLog(report, timeouts.startMs);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    at = run.waitForLog(shown, timeouts.startMs, at);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    QVERIFY(run.findWindow());
    // A few poll cycles later it was said once, and no memory was read or written.
    QTest::qWait(3000);
    QCOMPARE(run.log().count(report), 1);
    QCOMPARE(run.log().count(shown), 1);
    QVERIFY(!run.log().contains(QStringLiteral("\"-U\"")));
    QVERIFY(!run.log().contains(QStringLiteral("\"-D\"")));
    QVERIFY(!run.log().contains(buttonEnabled));
    QVERIFY(run.screenshot(screenshotPrefix + "-1-named"));

    removeCause();
    at = run.waitForLog(signalLine(QStringLiteral("UpgradeImpossible")), timeouts.startMs, at);
    QVERIFY2(at >= 0, qPrintable(run.missReport()));
    QVERIFY2(run.waitForLog(upgradeOffered, timeouts.startMs, at) >= 0, qPrintable(run.missReport()));
    QVERIFY2(run.waitForLog(buttonEnabled, timeouts.startMs, at) >= 0, qPrintable(run.missReport()));
    QTest::qWait(500);
    QVERIFY(run.screenshot(screenshotPrefix + "-2-upgrade-offered"));
}

void verifyOrderlyEnd(const ToolRun &run, const QString &workParent)
{
    QCOMPARE(run.exitCode(), 0);
    QVERIFY2(run.log().contains(infoLine(QStringLiteral("app.exec() returns:  0"))), qPrintable(run.log().right(3000)));
    QCOMPARE(workFolders(workParent), QStringList());
}

QStringList workFolders(const QString &workParent)
{
    return QDir(workParent).entryList({QStringLiteral("upgrade_*")}, QDir::Dirs);
}

void verifyFirmwareWritten(const EmulatorState &state, const QByteArray &firmware)
{
    QVERIFY(!firmware.isEmpty());
    QVERIFY(state.flash().left(firmware.size()) == firmware);
    QCOMPARE(state.errors(), QStringList());
}
