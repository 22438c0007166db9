#pragma once

#include <QObject>

class TestLog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void messageForms_data();
    void messageForms();
    void unknownMessageTypeWritesNothing();
    void workerThreadMessagesArriveInOrder();
    void queuedMessagesAreDeliveredAfterTheEventLoop();
    void defaultHandlerRelaysNothing();
    void messagesWithoutLogWindowAreDropped();

    void dialogStartsHidden();
    void toggleVisibility();
    void dialogLiesOnTheScreen_data();
    void dialogLiesOnTheScreen();
    void hidingKeepsTheText();
    void windowShortcutWorksInTheDialog();
    void viewFollowsNewLines_data();
    void viewFollowsNewLines();
    void save_data();
    void save();
    void saveToUnwritableTarget_data();
    void saveToUnwritableTarget();
    void saveToFullDisk_data();
    void saveToFullDisk();
    void viewKeepsTheNewestLines_data();
    void viewKeepsTheNewestLines();
    void selectedLinesAreCopied();

    void logViewReadsItsLines_data();
    void logViewReadsItsLines();
    void logWindowIsReadable();
    void tabMovesThroughTheLogWindow();
};
