#include "log/logview.h"
#include "log/logwindow.h"
#include "log/logwindowdialog.h"

#include "accessibletree.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QtTest>

class TestLogAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void logViewReadsItsLines_data();
    void logViewReadsItsLines();
    void logWindowIsReadable();
    void dialogBuiltLaterReadsEarlierLines();
    void tabMovesThroughTheLogWindow();
};

void TestLogAccessibility::logViewReadsItsLines_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");

    // The view holds "first\nsecond line\nthird".
    QTest::addRow("everything") << 0 << -1 << "first\nsecond line\nthird";
    QTest::addRow("the second line") << 6 << 17 << "second line";
    QTest::addRow("end beyond the text") << 18 << 500 << "third";
    QTest::addRow("start beyond the text") << 500 << 600 << "";
    QTest::addRow("negative start") << -5 << 5 << "first";
    QTest::addRow("end before start") << 10 << 3 << "";
}

// The view paints its lines itself; a screen reader reads them as read-only text, and a
// range that no longer fits the lines (they come and go while it reads) reads what is left.
void TestLogAccessibility::logViewReadsItsLines()
{
    QFETCH(int, start);
    QFETCH(int, end);

    LogWindowDialog dialog;
    dialog.textView()->appendLine(QStringLiteral("first"));
    dialog.textView()->appendLine(QStringLiteral("second line\nthird"));

    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(dialog.textView());
    QCOMPARE(view->role(), QAccessible::EditableText);
    QVERIFY(!view->text(QAccessible::Name).isEmpty());
    QVERIFY(view->state().readOnly);
    QVERIFY(view->state().focusable);
    QAccessibleTextInterface *text = view->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 23);
    QTEST(text->text(start, end), "text");

    dialog.textView()->clearLines();
    QCOMPARE(text->characterCount(), 0);
    QCOMPARE(text->text(start, end), QString());
}

void TestLogAccessibility::logWindowIsReadable()
{
    LogWindowDialog dialog;
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&dialog);
    QCOMPARE(window->role(), QAccessible::Dialog);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Log"));
    QCOMPARE(unnamedClients(&dialog), QStringList());
}

void TestLogAccessibility::dialogBuiltLaterReadsEarlierLines()
{
    LogWindow window;
    window.outputMessage(QtInfoMsg, QMessageLogContext(), QStringLiteral("first"));
    window.outputMessage(QtWarningMsg, QMessageLogContext(), QStringLiteral("second"));

    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(window.dialog()->textView());
    QVERIFY(view->textInterface());
    QCOMPARE(view->textInterface()->text(0, -1), QStringLiteral("first\nWarning: second"));
    window.outputMessage(QtInfoMsg, QMessageLogContext(), QStringLiteral("third"));
    QCOMPARE(view->textInterface()->characterCount(), 27);
}

// Tab goes round the view and the three buttons, in the order they are shown.
void TestLogAccessibility::tabMovesThroughTheLogWindow()
{
    LogWindowDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.textView()->setFocus();
    QStringList visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        auto *button = qobject_cast<QPushButton *>(focus);
        visited << (button ? button->text() : QString::fromLatin1(focus ? focus->metaObject()->className() : "none"));
    }
    QCOMPARE(visited, QStringList({"clear", "save output", "hide log", "LogView"}));
}

QTEST_MAIN(TestLogAccessibility)

#include "test_log_accessibility.moc"
