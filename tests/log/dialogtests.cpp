#include "testlog.h"

#include "log/logwindow.h"
#include "log/logwindowdialog.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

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

void TestLog::dialogStartsHidden()
{
    LogWindow window;
    LogWindowDialog *dialog = window.dialog();

    QVERIFY(!dialog->isVisible());
    QVERIFY(dialog->parent() == nullptr);
    QCOMPARE(dialog->size(), QSize(600, 400));
    QCOMPARE(dialog->windowTitle(), QString());
    QVERIFY(dialog->textView()->isReadOnly());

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
}

void TestLog::toggleVisibility()
{
    QMainWindow mainWindow;
    mainWindow.setGeometry(100, 120, 300, 200);
    LogWindow window;
    LogWindowDialog *dialog = window.dialog();

    window.toggle_visibility(&mainWindow);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->geometry(), QRect(399, 120, 600, 400));

    window.toggle_visibility(&mainWindow);
    QVERIFY(!dialog->isVisible());

    // Every showing places it beside the main window again, even after the user moved it.
    window.toggle_visibility(&mainWindow);
    dialog->move(10, 10);
    window.toggle_visibility(&mainWindow);
    mainWindow.setGeometry(50, 60, 200, 100);
    window.toggle_visibility(&mainWindow);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->geometry(), QRect(249, 60, 600, 400));

    // Without a main window it shows where it was.
    window.toggle_visibility(nullptr);
    window.toggle_visibility(nullptr);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->geometry(), QRect(249, 60, 600, 400));
}

void TestLog::hidingKeepsTheText()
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

void TestLog::viewFollowsNewLines_data()
{
    QTest::addColumn<bool>("scrolledUp");
    QTest::addColumn<QStringList>("lines");

    // The runner's start lines are long enough to wrap; a device record spans lines.
    const QString wrapped = QStringLiteral("Start  \"/tmp/upgrade_Ab12Cd/dfu-util\" (\"-d\", \"0483\", \"-a\", "
                                           "\"0\", \"-s\", \"0x08000000:2048\", \"-U\", "
                                           "\"/tmp/upgrade_Ab12Cd/uploaded_FW_info.bin\")");
    const QString multiLine = QStringLiteral("Device connected with:\nDeviceInfo: valid 1\nOTP_Info: type 140\n"
                                             "<span style=\"color:#000000\">FW_Info: revision D2</span>");
    QTest::addRow("wrapped multi-line message, then a short one") << false << QStringList{wrapped + "\n" + multiLine, "Done."};
    QTest::addRow("wrapped message last") << false << QStringList{"Done.", wrapped};
    QTest::addRow("several wrapped messages") << false << QStringList{wrapped, multiLine, wrapped, multiLine};
    QTest::addRow("scrolled up: the view stays") << true << QStringList{wrapped + "\n" + multiLine, "Done."};
}

// A view at its end follows each new line; a reader who scrolled up keeps the place.
void TestLog::viewFollowsNewLines()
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

void TestLog::windowShortcutWorksInTheDialog()
{
    QMainWindow mainWindow;
    LogWindow window;
    LogWindowDialog *dialog = window.dialog();
    auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+L")), dialog, nullptr, nullptr,
                                   Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window, [&] { window.toggle_visibility(&mainWindow); });

    window.toggle_visibility(&mainWindow);
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // The dialog ignores key presses, but shortcuts come first.
    QTest::keyClick(dialog->textView(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(!dialog->isVisible());
}

void TestLog::save_data()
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

void TestLog::save()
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

void TestLog::saveToUnwritableTarget_data()
{
    QTest::addColumn<QString>("relativePath");

    QTest::addRow("missing directory") << "missing/logfile.txt";
    QTest::addRow("a directory") << "folder";
}

void TestLog::saveToUnwritableTarget()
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
