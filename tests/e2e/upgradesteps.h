#pragma once

#include "logtexts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class EmulatorState;
class ToolRun;

// What the end-to-end tests do with the program in its window and check afterwards, the
// same for the Linux build under Xvfb and the Windows build under Wine.

// Wine starts programs and runs dfu-util.exe slower: each test program has its own times.
struct StepTimeouts
{
    int startMs;
    int upgradeMs;
};

// The box the program asks in before it cuts a running download.
inline const QString stopQuestionTitle = QStringLiteral("Upgrade in progress");
inline const QString stopAsked = infoLine(QStringLiteral("Asking whether to stop the running upgrade"));
inline const QString stopChosen = infoLine(QStringLiteral("The user chose to stop the upgrade"));
enum class Answer { None, KeepUpgrading, StopNow };
// The keys that give the answer in the box.
QStringList answerKeys(Answer answer);

// Waits for the offer after `from`, clicks install and follows the flow through the write
// and its verification to `outcome`, with a screenshot of each step. Returns what went
// wrong, or nothing.
QString installAndVerify(ToolRun &run, int from, const QString &outcome, const QString &screenshotPrefix,
                         const StepTimeouts &timeouts);

// A bootloader that is there but cannot be used: the window names the cause (`report`, then
// the flow's `shown`) once, reads and writes no memory and offers nothing; once
// `removeCause` has removed it, the upgrade is offered as usual.
void verifyNamedUntilTheCauseGoes(ToolRun &run, const QString &report, const QString &shown,
                                  const std::function<void()> &removeCause, const QString &screenshotPrefix,
                                  const StepTimeouts &timeouts);

// The log's phase lines of a write and its read-back of `bytes`: the erase, the write and the
// read-back each started and ended at 100 %. Returns what is missing, or nothing.
QString phasesCompleted(const QString &log, qint64 bytes);

// After the program's exit: it ended in order and took its work folder below
// `workParent` with it.
void verifyOrderlyEnd(const ToolRun &run, const QString &workParent);
QStringList workFolders(const QString &workParent);

// The device starts with `firmware` and the emulated bootloader met no protocol error.
void verifyFirmwareWritten(const EmulatorState &state, const QByteArray &firmware);
