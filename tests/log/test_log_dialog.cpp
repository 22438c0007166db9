#include "log/logview.h"
#include "log/logwindow.h"
#include "log/logwindowdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace {

// Saves to a file chosen by the test instead of asking the user.
class SavingDialog : public LogWindowDialog
{
public:
    QString chosenFileName;

protected:
    QString askSaveFileName() override { return chosenFileName; }
};

QPushButton *button(const QWidget &dialog, const QString &text)
{
    for (QPushButton *candidate : dialog.findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

void appendLines(LogWindowDialog &dialog, const QStringList &lines)
{
    for (const QString &line : lines)
        dialog.outputMessage(QtInfoMsg, QMessageLogContext(), line);
}

struct MessageBoxSeen
{
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Records and closes the modal message box that the next event loop run shows.
void closeNextMessageBox(MessageBoxSeen *seen)
{
    QTimer::singleShot(0, [seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        *seen = {true, box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
        box->done(QMessageBox::Ok);
    });
}

} // namespace

class TestLogDialog : public QObject
{
    Q_OBJECT

private slots:
    void dialogStartsHidden();
    void dialogIsBuiltWhenFirstShown();
    void toggleVisibility();
    void dialogLiesOnTheScreen_data();
    void dialogLiesOnTheScreen();
    void hidingKeepsTheText();
    void windowShortcutWorksInTheDialog_data();
    void windowShortcutWorksInTheDialog();
    void viewFollowsNewLines_data();
    void viewFollowsNewLines();
    void save_data();
    void save();
    void saveAndClearLinesHeldBeforeTheDialog();
    void saveToUnwritableTarget_data();
    void saveToUnwritableTarget();
    void saveToFullDisk_data();
    void saveToFullDisk();
    void viewKeepsTheNewestLines_data();
    void viewKeepsTheNewestLines();
    void selectedLinesAreCopied();
};

void TestLogDialog::dialogStartsHidden()
{
    LogWindow window;
    LogWindowDialog *dialog = window.dialog();

    QVERIFY(!dialog->isVisible());
    QVERIFY(dialog->parent() == nullptr);
    QCOMPARE(dialog->size(), QSize(600, 400));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Log"));

    QStringList texts;
    for (QPushButton *candidate : dialog->findChildren<QPushButton *>())
        texts << candidate->text();
    QCOMPARE(texts, QStringList({"clear", "save output", "hide log"}));
    // The buttons sit at the right end of their row, in that order.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(button(*dialog, "clear")->x() > dialog->width() / 3);
    QVERIFY(button(*dialog, "clear")->x() < button(*dialog, "save output")->x());
    QVERIFY(button(*dialog, "save output")->x() < button(*dialog, "hide log")->x());

    // The text is read-only: typing into it changes nothing.
    appendLines(*dialog, {"Start"});
    QTest::keyClicks(dialog->textView(), QStringLiteral("typed"));
    QTest::keyClick(dialog->textView(), Qt::Key_Backspace);
    QCOMPARE(dialog->textView()->toPlainText(), QStringLiteral("Start"));
}

// Hiding it, as at quitting, and taking in queued lines need no dialog.
void TestLogDialog::dialogIsBuiltWhenFirstShown()
{
    QMainWindow mainWindow;
    LogWindow window;
    window.outputMessage(QtInfoMsg, QMessageLogContext(), QStringLiteral("Start"));
    window.deliverQueuedMessages();
    window.hide();
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList{&mainWindow});

    window.toggle_visibility(&mainWindow);
    LogWindowDialog *dialog = window.dialog();
    QCOMPARE(QApplication::topLevelWidgets().size(), 2);
    QVERIFY(QApplication::topLevelWidgets().contains(dialog));
    QVERIFY(dialog->isVisible());
    // The log window belongs to the main window: closing that ends the program.
    QVERIFY(!dialog->testAttribute(Qt::WA_QuitOnClose));
    window.hide();
    QVERIFY(!dialog->isVisible());
}

// The offscreen platform's screen is 800 x 600; the main windows here leave room for the
// dialog to their right, where it opens.
void TestLogDialog::toggleVisibility()
{
    QMainWindow mainWindow;
    mainWindow.setGeometry(100, 120, 80, 60);
    LogWindow window;
    LogWindowDialog *dialog = window.dialog();

    window.toggle_visibility(&mainWindow);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->geometry(), QRect(179, 120, 600, 400));

    window.toggle_visibility(&mainWindow);
    QVERIFY(!dialog->isVisible());

    // Every showing places it beside the main window again, even after the user moved it.
    window.toggle_visibility(&mainWindow);
    dialog->move(10, 10);
    window.toggle_visibility(&mainWindow);
    mainWindow.setGeometry(50, 60, 100, 100);
    window.toggle_visibility(&mainWindow);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->geometry(), QRect(149, 60, 600, 400));

    // Without a main window it shows where it was.
    window.toggle_visibility(nullptr);
    window.toggle_visibility(nullptr);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->geometry(), QRect(149, 60, 600, 400));
}

void TestLogDialog::dialogLiesOnTheScreen_data()
{
    QTest::addColumn<QRect>("mainGeometry");
    QTest::addColumn<QSize>("dialogSize");
    QTest::addColumn<QRect>("expectedFrame");

    // On the 800 x 600 screen, whose platform draws a 2-pixel frame around each window; like
    // a 665-pixel main window in the middle of a 1280-pixel screen.
    QTest::addRow("room to the right") << QRect(10, 20, 100, 80) << QSize(600, 400) << QRect(107, 18, 604, 404);
    QTest::addRow("main window near the right edge")
        << QRect(150, 20, 500, 300) << QSize(600, 400) << QRect(196, 18, 604, 404);
    QTest::addRow("main window near the bottom")
        << QRect(10, 450, 100, 80) << QSize(600, 400) << QRect(107, 196, 604, 404);
    QTest::addRow("main window partly off the screen")
        << QRect(700, -50, 300, 200) << QSize(600, 400) << QRect(196, 0, 604, 404);
    QTest::addRow("dialog made larger than the screen")
        << QRect(10, 20, 100, 80) << QSize(1000, 700) << QRect(0, 0, 800, 600);
}

// The whole frame, title bar included, lies on the main window's screen; where there is
// room, the dialog sits right beside the main window as before.
void TestLogDialog::dialogLiesOnTheScreen()
{
    QFETCH(QRect, mainGeometry);
    QFETCH(QSize, dialogSize);

    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 600));
    QMainWindow mainWindow;
    mainWindow.setGeometry(mainGeometry);
    LogWindow window;
    window.dialog()->resize(dialogSize);

    window.toggle_visibility(&mainWindow);
    QVERIFY(window.dialog()->isVisible());
    QTEST(window.dialog()->frameGeometry(), "expectedFrame");
}

void TestLogDialog::hidingKeepsTheText()
{
    QMainWindow mainWindow;
    LogWindow window;
    LogWindowDialog *dialog = window.dialog();
    appendLines(*dialog, {"one", "two"});
    window.toggle_visibility(&mainWindow);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::keyClick(dialog->textView(), Qt::Key_Escape);
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(dialog->isVisible());

    button(*dialog, "hide log")->click();
    QVERIFY(!dialog->isVisible());
    appendLines(*dialog, {"while hidden"});
    window.toggle_visibility(&mainWindow);
    QVERIFY(dialog->isVisible());

    QVERIFY(dialog->close());
    QVERIFY(!dialog->isVisible());
    window.toggle_visibility(&mainWindow);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->textView()->toPlainText(), QStringLiteral("one\ntwo\nwhile hidden"));

    button(*dialog, "clear")->click();
    QCOMPARE(dialog->textView()->toPlainText(), QString());
}

void TestLogDialog::viewFollowsNewLines_data()
{
    QTest::addColumn<bool>("scrolledUp");
    QTest::addColumn<QStringList>("lines");

    // The runner's start lines are long enough to wrap; a device record spans lines.
    const QString wrapped = QStringLiteral("Start  \"/tmp/upgrade_Ab12Cd/dfu-util\" (\"-d\", \"0483\", \"-a\", "
                                           "\"0\", \"-s\", \"0x08000000:2048\", \"-U\", "
                                           "\"/tmp/upgrade_Ab12Cd/uploaded_FW_info.bin\")");
    const QString multiLine = QStringLiteral("Device connected with:\nDeviceInfo: valid 1\nOTP_Info: type 140\n"
                                             "<span style=\"color:#000000\">FW_Info: revision D2</span>");
    QTest::addRow("wrapped multi-line message, then a short one")
        << false << QStringList{wrapped + "\n" + multiLine, "Done."};
    QTest::addRow("wrapped message last") << false << QStringList{"Done.", wrapped};
    QTest::addRow("several wrapped messages") << false << QStringList{wrapped, multiLine, wrapped, multiLine};
    QTest::addRow("scrolled up: the view stays") << true << QStringList{wrapped + "\n" + multiLine, "Done."};
}

// A view at its end follows each new line; a reader who scrolled up keeps the place.
void TestLogDialog::viewFollowsNewLines()
{
    QFETCH(bool, scrolledUp);
    QFETCH(QStringList, lines);

    LogWindowDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QScrollBar *scrollBar = dialog.textView()->verticalScrollBar();
    for (int i = 0; i < 60; ++i)
        dialog.outputMessage(QtInfoMsg, QMessageLogContext(), QStringLiteral("line %1").arg(i));
    QVERIFY(scrollBar->maximum() > 0);
    QCOMPARE(scrollBar->value(), scrollBar->maximum());
    if (scrolledUp)
        scrollBar->setValue(scrollBar->maximum() / 2);
    const int before = scrollBar->value();

    appendLines(dialog, lines);

    QVERIFY(scrollBar->maximum() > before);
    QCOMPARE(scrollBar->value(), scrolledUp ? before : scrollBar->maximum());
    QVERIFY(dialog.textView()->toPlainText().endsWith(lines.join(QLatin1Char('\n'))));
}

void TestLogDialog::windowShortcutWorksInTheDialog_data()
{
    QTest::addColumn<bool>("addedWhenBuilt");

    QTest::addRow("added to a built dialog") << false;
    QTest::addRow("added when the dialog is built") << true;
}

void TestLogDialog::windowShortcutWorksInTheDialog()
{
    QFETCH(bool, addedWhenBuilt);

    QMainWindow mainWindow;
    LogWindow window;
    const auto addShortcut = [&](QWidget *dialog) {
        auto *shortcut =
            new QShortcut(QKeySequence(QStringLiteral("Ctrl+L")), dialog, nullptr, nullptr, Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &window, [&] { window.toggle_visibility(&mainWindow); });
    };
    if (addedWhenBuilt)
        QObject::connect(&window, &LogWindow::dialogBuilt, &window, addShortcut);
    else
        addShortcut(window.dialog());

    window.toggle_visibility(&mainWindow);
    LogWindowDialog *dialog = window.dialog();
    QCOMPARE(dialog->findChildren<QShortcut *>().size(), 1);
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // The dialog ignores key presses, but shortcuts come first.
    QTest::keyClick(dialog->textView(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(!dialog->isVisible());
}

void TestLogDialog::save_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("clearFirst");
    QTest::addColumn<bool>("chooseFile");
    QTest::addColumn<QByteArray>("fileContents");

    const QByteArray earlier("an earlier, longer log file\n");
    QTest::addRow("three lines") << QStringList{"Start", "Warning: careful", "Done."} << false << true
                                 << QByteArray("Start\nWarning: careful\nDone.");
    QTest::addRow("cleared view") << QStringList{"Start", "Done."} << true << true << QByteArray("");
    QTest::addRow("cancelled") << QStringList{"Start"} << false << false << earlier;
}

void TestLogDialog::save()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, clearFirst);
    QFETCH(bool, chooseFile);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logfile.txt"));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier, longer log file\n");
    earlier.close();

    SavingDialog dialog;
    dialog.chosenFileName = chooseFile ? path : QString();
    appendLines(dialog, lines);
    if (clearFirst)
        button(dialog, "clear")->click();
    button(dialog, "save output")->click();

    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QTEST(saved.readAll(), "fileContents");
}

// The lines logged before the dialog was built are the ones it saves and clears.
void TestLogDialog::saveAndClearLinesHeldBeforeTheDialog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logfile.txt"));
    LogWindow window;
    window.outputMessage(QtInfoMsg, QMessageLogContext(), QStringLiteral("Start"));
    window.outputMessage(QtWarningMsg, QMessageLogContext(), QStringLiteral("careful"));
    const auto saved = [&] {
        QTimer::singleShot(0, [&] {
            auto *fileDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!fileDialog)
                return;
            fileDialog->selectFile(path);
            // As the Save button does; QFileDialog hides the slot that QDialog offers.
            static_cast<QDialog *>(fileDialog)->accept();
        });
        QFile::remove(path);
        button(*window.dialog(), "save output")->click();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not saved)");
    };

    QCOMPARE(saved(), QByteArray("Start\nWarning: careful"));
    button(*window.dialog(), "clear")->click();
    QCOMPARE(saved(), QByteArray());
    window.outputMessage(QtInfoMsg, QMessageLogContext(), QStringLiteral("Done."));
    QCOMPARE(saved(), QByteArray("Done."));
    QCOMPARE(window.dialog()->textView()->toPlainText(), QStringLiteral("Done."));
}

void TestLogDialog::saveToUnwritableTarget_data()
{
    QTest::addColumn<QString>("relativePath");

    QTest::addRow("missing directory") << "missing/logfile.txt";
    QTest::addRow("a directory") << "folder";
}

void TestLogDialog::saveToUnwritableTarget()
{
    QFETCH(QString, relativePath);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString path = dir.filePath(relativePath);
    SavingDialog dialog;
    dialog.chosenFileName = path;
    appendLines(dialog, {"Start", "Done."});

    MessageBoxSeen seen;
    closeNextMessageBox(&seen);
    button(dialog, "save output")->click();

    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Error"));
    QCOMPARE(seen.text, QStringLiteral("<nobr>File '%1'<br/>cannot be opened for writing.<br/><br/>"
                                       "The log output could <b>not</b> be saved!</nobr>")
                            .arg(path));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(dialog.textView()->toPlainText(), QStringLiteral("Start\nDone."));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestLogDialog::saveToFullDisk_data()
{
    QTest::addColumn<QString>("target");

    QTest::addRow("full device") << "/dev/full";
    // A real file system that runs out of room part-way, as a full disk does.
    QTest::addRow("full tmpfs") << "tmpfs";
}

// Far more than the device takes: the failure shows in the writes or the flush, never in
// the opening, so the user learns that the file is incomplete.
void TestLogDialog::saveToFullDisk()
{
    QFETCH(QString, target);

    QTemporaryDir dir;
    QString path = target;
    bool mounted = false;
    if (target == QLatin1String("tmpfs")) {
#ifdef Q_OS_LINUX
        if (::geteuid() != 0)
            QSKIP("mounting a small tmpfs needs root");
        if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("mounting a tmpfs failed (no mount permission in this container?)");
        mounted = true;
        path = dir.filePath(QStringLiteral("logfile.txt"));
#else
        QSKIP("tmpfs is Linux only");
#endif
    } else if (!QFileInfo::exists(path)) {
        QSKIP("this system has no /dev/full");
    }
    const auto unmount = qScopeGuard([&] {
#ifdef Q_OS_LINUX
        if (mounted)
            ::umount(QFile::encodeName(dir.path()).constData());
#else
        Q_UNUSED(mounted)
#endif
    });

    SavingDialog dialog;
    dialog.chosenFileName = path;
    const QString filler(120, QLatin1Char('x'));
    for (int i = 0; i < 2000; ++i)
        dialog.textView()->appendLine(QStringLiteral("%1 %2").arg(i).arg(filler));

    MessageBoxSeen seen;
    closeNextMessageBox(&seen);
    button(dialog, "save output")->click();

    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Error"));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.text, QStringLiteral("<nobr>File '%1'<br/>could not be written completely: No space left on device."
                                       "<br/><br/>The log output could <b>not</b> be saved!</nobr>")
                            .arg(path));
}

void TestLogDialog::viewKeepsTheNewestLines_data()
{
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("linesPerMessage");
    QTest::addColumn<int>("dropped");

    QTest::addRow("exactly the limit") << LogView::maxLines << 1 << 0;
    QTest::addRow("one line more") << LogView::maxLines + 1 << 1 << 1;
    QTest::addRow("200,000 lines") << 2 * LogView::maxLines << 1 << LogView::maxLines;
    // A device record spans several lines; the limit counts lines, not messages.
    QTest::addRow("multi-line messages") << 40000 << 3 << 20000;
}

// The view holds the newest lines, with a first line that says how many were dropped;
// saving writes exactly what is held, and clearing starts afresh.
void TestLogDialog::viewKeepsTheNewestLines()
{
    QFETCH(int, messages);
    QFETCH(int, linesPerMessage);
    QFETCH(int, dropped);

    SavingDialog dialog;
    LogView *view = dialog.textView();
    for (int i = 0; i < messages; ++i) {
        QStringList lines;
        for (int part = 0; part < linesPerMessage; ++part)
            lines << QStringLiteral("line %1").arg(i * linesPerMessage + part);
        view->appendLine(lines.join(QLatin1Char('\n')));
    }

    const int total = messages * linesPerMessage;
    const QString note =
        QStringLiteral("%1 older lines were dropped; the log window keeps the last 100000 lines.").arg(dropped);
    QCOMPARE(view->lineCount(), dropped > 0 ? LogView::maxLines + 1 : total);
    const QStringList expectedStart = dropped > 0 ? QStringList{note, QStringLiteral("line %1").arg(dropped)}
                                                  : QStringList{QStringLiteral("line 0"), QStringLiteral("line 1")};
    QCOMPARE((QStringList{view->line(0), view->line(1)}), expectedStart);
    QCOMPARE(view->line(view->lineCount() - 1), QStringLiteral("line %1").arg(total - 1));

    QTemporaryDir dir;
    dialog.chosenFileName = dir.filePath(QStringLiteral("logfile.txt"));
    button(dialog, "save output")->click();
    QFile saved(dialog.chosenFileName);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray contents = saved.readAll();
    QCOMPARE(contents, view->toPlainText().toLocal8Bit());
    QCOMPARE(contents.count('\n'), view->lineCount() - 1);

    button(dialog, "clear")->click();
    view->appendLine(QStringLiteral("after clearing"));
    QCOMPARE(view->toPlainText(), QStringLiteral("after clearing"));
}

// Whole lines are selected by dragging over them; the selection stays on its lines while
// older ones are dropped, and Ctrl+A takes every line but the note.
void TestLogDialog::selectedLinesAreCopied()
{
    LogWindowDialog dialog;
    LogView *view = dialog.textView();
    for (int i = 0; i < LogView::maxLines; ++i)
        view->appendLine(QStringLiteral("line %1").arg(i));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());

    const int lineHeight = view->fontMetrics().lineSpacing();
    const int firstShown = view->verticalScrollBar()->value();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(5, lineHeight / 2));
    QMouseEvent drag(QEvent::MouseMove, QPointF(5, 2 * lineHeight + lineHeight / 2), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drag);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(5, 2 * lineHeight + lineHeight / 2));
    const QString selected =
        QStringLiteral("line %1\nline %2\nline %3").arg(firstShown).arg(firstShown + 1).arg(firstShown + 2);
    QCOMPARE(view->selectedText(), selected);

    view->appendLine(QStringLiteral("newer one\nnewer two"));
    QCOMPARE(view->line(1), QStringLiteral("line 2"));
    QCOMPARE(view->selectedText(), selected);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), selected);

    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QString all = QGuiApplication::clipboard()->text();
    QVERIFY(all.startsWith(QStringLiteral("line 2\nline 3\n")));
    QVERIFY(all.endsWith(QStringLiteral("line 99999\nnewer one\nnewer two")));
    QCOMPARE(all.count(QLatin1Char('\n')), LogView::maxLines - 1);
}

QTEST_MAIN(TestLogDialog)

#include "test_log_dialog.moc"
