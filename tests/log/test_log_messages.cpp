#include "standarderrorcapture.h"

#include "log/logview.h"
#include "log/logwindow.h"
#include "log/logwindowdialog.h"
#include "log/messagehandler.h"

#include <QApplication>
#include <QThread>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(QtMsgType)

namespace {

const char *pointerOrNull(const QByteArray &text)
{
    return text.isNull() ? nullptr : text.constData();
}

QStringList viewLines(const LogWindow &window)
{
    return window.dialog()->textView()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestLogMessages : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void messageForms_data();
    void messageForms();
    void unknownMessageTypeWritesNothing();
    void workerThreadMessagesArriveInOrder();
    void queuedMessagesAreDeliveredAfterTheEventLoop();
    void linesBeforeTheDialogIsBuilt_data();
    void linesBeforeTheDialogIsBuilt();
    void defaultHandlerRelaysNothing();
    void messagesWithoutLogWindowAreDropped();
};

void TestLogMessages::cleanup()
{
    qInstallMessageHandler(nullptr);
}

void TestLogMessages::messageForms_data()
{
    QTest::addColumn<QtMsgType>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QString>("viewLine");
    QTest::addColumn<QByteArray>("standardError");

    const QByteArray none;
    QTest::addRow("info") << QtInfoMsg << "Start" << none << 0 << none << "Start"
                          << QByteArray("Info: Start ((null):0, (null))\n");
    QTest::addRow("debug") << QtDebugMsg << "detail" << none << 0 << none << "Debug: detail"
                           << QByteArray("Debug: detail ((null):0, (null))\n");
    QTest::addRow("warning") << QtWarningMsg << "careful" << none << 0 << none << "Warning: careful"
                             << QByteArray("Warning: careful ((null):0, (null))\n");
    QTest::addRow("critical") << QtCriticalMsg << "broken" << none << 0 << none << "CRITICAL: broken"
                              << QByteArray("Critical: broken ((null):0, (null))\n");
    QTest::addRow("with a source location")
        << QtWarningMsg << "careful" << QByteArray("worker.cpp") << 42 << QByteArray("void SM_A::run()")
        << "Warning: careful" << QByteArray("Warning: careful (worker.cpp:42, void SM_A::run())\n");
    QTest::addRow("printf and arg placeholders")
        << QtInfoMsg << "100%s %d %1 done" << none << 0 << none << "100%s %d %1 done"
        << QByteArray("Info: 100%s %d %1 done ((null):0, (null))\n");
    QTest::addRow("layout markup shown as written")
        << QtInfoMsg << "for text: \"<span style=\\\"font-size:16pt\\\">%1</span>\"" << none << 0 << none
        << "for text: \"<span style=\\\"font-size:16pt\\\">%1</span>\""
        << QByteArray("Info: for text: \"<span style=\\\"font-size:16pt\\\">%1</span>\" ((null):0, (null))\n");
    QTest::addRow("a line starting with a tag")
        << QtDebugMsg << "<b>bold</b> &amp; more" << none << 0 << none << "Debug: <b>bold</b> &amp; more"
        << QByteArray("Debug: <b>bold</b> &amp; more ((null):0, (null))\n");
}

void TestLogMessages::messageForms()
{
    QFETCH(QtMsgType, type);
    QFETCH(QString, message);
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QByteArray, function);
    QFETCH(QString, viewLine);

    LogWindow window;
    logWindow = &window;
    window.dialog()->textView()->appendLine(QStringLiteral("earlier line"));
    StandardErrorCapture standardError;
    qInstallMessageHandler(logWindowMessageHandler);

    const QMessageLogger logger(pointerOrNull(file), line, pointerOrNull(function));
    switch (type) {
    case QtDebugMsg:
        logger.debug().noquote() << message;
        break;
    case QtInfoMsg:
        logger.info().noquote() << message;
        break;
    case QtWarningMsg:
        logger.warning().noquote() << message;
        break;
    default:
        logger.critical().noquote() << message;
        break;
    }
    qInstallMessageHandler(nullptr);

    QCOMPARE(viewLines(window), QStringList({QStringLiteral("earlier line"), viewLine}));
    QTEST(standardError.finish(), "standardError");
}

void TestLogMessages::unknownMessageTypeWritesNothing()
{
    LogWindow window;
    StandardErrorCapture standardError;

    window.dialog()->outputMessage(QtMsgType(7), QMessageLogContext(), QStringLiteral("odd"));

    QCOMPARE(standardError.finish(), QByteArray());
    QCOMPARE(window.dialog()->textView()->toPlainText(), QString());
}

void TestLogMessages::workerThreadMessagesArriveInOrder()
{
    LogWindow window;
    logWindow = &window;
    StandardErrorCapture standardError;
    qInstallMessageHandler(logWindowMessageHandler);

    const int count = 200;
    std::unique_ptr<QThread> worker(QThread::create([] {
        for (int i = 0; i < count; ++i) {
            // The context's strings die with each call, so the log window has to copy them.
            const QByteArray file = "worker" + QByteArray::number(i) + ".cpp";
            QMessageLogger(file.constData(), i, nullptr).info("line %d", i);
        }
    }));
    worker->start();
    qInfo("GUI line");
    QVERIFY(worker->wait());

    // Nothing from the worker is shown before the GUI thread processes its events.
    QCOMPARE(viewLines(window), QStringList{"GUI line"});

    QStringList expectedView{"GUI line"};
    QByteArray expectedStandardError = "Info: GUI line ((null):0, (null))\n";
    for (int i = 0; i < count; ++i) {
        expectedView << QStringLiteral("line %1").arg(i);
        expectedStandardError += QStringLiteral("Info: line %1 (worker%1.cpp:%1, (null))\n").arg(i).toLatin1();
    }
    QTRY_COMPARE(viewLines(window), expectedView);
    QCOMPARE(standardError.finish(), expectedStandardError);
}

// The shutdown runs after the event loop: what the worker logs while it stops (the stop of
// a dfu-util run, its exit line) must still reach the view and standard error.
void TestLogMessages::queuedMessagesAreDeliveredAfterTheEventLoop()
{
    LogWindow window;
    logWindow = &window;
    StandardErrorCapture standardError;
    qInstallMessageHandler(logWindowMessageHandler);

    std::unique_ptr<QThread> worker(QThread::create([] {
        qInfo("Run stopped on request: \"dfu-util\"");
        qInfo("Exit with -1 from \"dfu-util\"");
    }));
    worker->start();
    QVERIFY(worker->wait());
    QCOMPARE(viewLines(window), QStringList());

    window.deliverQueuedMessages();
    qInstallMessageHandler(nullptr);
    QCOMPARE(viewLines(window),
             (QStringList{"Run stopped on request: \"dfu-util\"", "Exit with -1 from \"dfu-util\""}));
    QCOMPARE(standardError.finish(), QByteArray("Info: Run stopped on request: \"dfu-util\" ((null):0, (null))\n"
                                                "Info: Exit with -1 from \"dfu-util\" ((null):0, (null))\n"));
}

void TestLogMessages::linesBeforeTheDialogIsBuilt_data()
{
    QTest::addColumn<int>("guiLines");
    QTest::addColumn<int>("workerLines");
    QTest::addColumn<bool>("afterTheEventLoop");

    QTest::addRow("GUI thread") << 3 << 0 << false;
    QTest::addRow("worker thread") << 0 << 3 << false;
    QTest::addRow("worker thread, after the event loop") << 0 << 3 << true;
    QTest::addRow("both threads") << 2 << 200 << false;
    QTest::addRow("more than the limit") << LogView::maxLines + 2 << 0 << false;
    QTest::addRow("the limit passed by queued lines") << LogView::maxLines << 3 << true;
}

// The dialog is built when it is first shown; every line logged until then is in it, and
// each reached standard error once, when it was logged.
void TestLogMessages::linesBeforeTheDialogIsBuilt()
{
    QFETCH(int, guiLines);
    QFETCH(int, workerLines);
    QFETCH(bool, afterTheEventLoop);

    LogWindow window;
    logWindow = &window;
    StandardErrorCapture standardError;
    qInstallMessageHandler(logWindowMessageHandler);

    for (int i = 0; i < guiLines; ++i)
        qInfo("GUI line %d", i);
    std::unique_ptr<QThread> worker(QThread::create([workerLines] {
        for (int i = 0; i < workerLines; ++i)
            qWarning("worker line %d", i);
    }));
    worker->start();
    QVERIFY(worker->wait());
    if (afterTheEventLoop)
        window.deliverQueuedMessages();
    else
        QCoreApplication::processEvents();
    qInstallMessageHandler(nullptr);
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);

    QStringList logged;
    QByteArray expectedStandardError;
    for (int i = 0; i < guiLines; ++i) {
        logged << QStringLiteral("GUI line %1").arg(i);
        expectedStandardError += "Info: GUI line " + QByteArray::number(i) + " ((null):0, (null))\n";
    }
    for (int i = 0; i < workerLines; ++i) {
        logged << QStringLiteral("Warning: worker line %1").arg(i);
        expectedStandardError += "Warning: worker line " + QByteArray::number(i) + " ((null):0, (null))\n";
    }
    QCOMPARE(standardError.finish(), expectedStandardError);

    // Showing adds nothing on standard error but the platform's own warnings.
    StandardErrorCapture whileShowing;
    window.toggle_visibility(nullptr);
    QVERIFY(window.dialog()->isVisible());
    const QByteArray shown = whileShowing.finish();
    QVERIFY2(!shown.contains("GUI line") && !shown.contains("worker line"), shown.constData());

    const int dropped = qMax(0, int(logged.size()) - LogView::maxLines);
    QStringList expectedView = logged.mid(dropped);
    if (dropped > 0) {
        expectedView.prepend(
            QStringLiteral("%1 older lines were dropped; the log window keeps the last 100000 lines.").arg(dropped));
    }
    QCOMPARE(viewLines(window), expectedView);
}

void TestLogMessages::defaultHandlerRelaysNothing()
{
    LogWindow window;
    logWindow = &window;
    StandardErrorCapture standardError;

    qInstallMessageHandler(logWindowMessageHandler);
    qInfo("relayed");
    qInstallMessageHandler(nullptr);
    qInfo("not relayed");
    qWarning("not relayed either");

    QCOMPARE(viewLines(window), QStringList{"relayed"});
    const QByteArray output = standardError.finish();
    QVERIFY2(output.startsWith("Info: relayed ((null):0, (null))\n"), output.constData());
    QVERIFY2(!output.contains("Info: not relayed"), output.constData());
    QVERIFY2(!output.contains("Warning: not relayed"), output.constData());
}

void TestLogMessages::messagesWithoutLogWindowAreDropped()
{
    auto window = std::make_unique<LogWindow>();
    logWindow = window.get();
    window.reset();
    QVERIFY(logWindow.isNull());

    StandardErrorCapture standardError;
    qInstallMessageHandler(logWindowMessageHandler);
    qWarning("nobody listens");
    qInstallMessageHandler(nullptr);

    QCOMPARE(standardError.finish(), QByteArray());
}

QTEST_MAIN(TestLogMessages)

#include "test_log_messages.moc"
