#include <QProcess>
#include <QtTest>

// A fatal message ends the process through the log window's handler: checked in a child
// program, since it aborts.
class TestLogFatal : public QObject
{
    Q_OBJECT

private slots:
    void fatalMessageAborts_data();
    void fatalMessageAborts();
};

namespace {

// How a finished process ended, as one comparable text: "crash" or "exit code N".
QString processEnding(const QProcess &process)
{
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("crash");
    return QStringLiteral("exit code %1").arg(process.exitCode());
}

// The ending abort() gives a process: SIGABRT on Unix, while on Windows the C runtime
// ends the process itself with exit code 3, which Qt cannot tell from a normal exit.
QString abortEnding()
{
#ifdef Q_OS_WIN
    return QStringLiteral("exit code 3");
#else
    return QStringLiteral("crash");
#endif
}

} // namespace

void TestLogFatal::fatalMessageAborts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("standardError");

    QTest::addRow("GUI thread") << QStringList() << QByteArray("Fatal: it broke ((null):0, (null))\n");
    QTest::addRow("worker thread") << QStringList{"worker"}
                                   << QByteArray("Fatal: it broke on a worker ((null):0, (null))\n");
}

void TestLogFatal::fatalMessageAborts()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, standardError);

    // The fixture inherits the test's platform (offscreen under ctest).
    QProcess fixture;
    fixture.start(QStringLiteral(FATAL_MESSAGE_FIXTURE), arguments);
    QVERIFY(fixture.waitForFinished());

    QCOMPARE(processEnding(fixture), abortEnding());
    QByteArray output = fixture.readAllStandardError();
#ifdef Q_OS_WIN
    // Windows' C runtime writes standard error in text mode: lines end with CR LF.
    output.replace("\r\n", "\n");
#endif
    QVERIFY2(output.endsWith(standardError), output.constData());
    QCOMPARE(output.count("it broke"), 1);
}

QTEST_GUILESS_MAIN(TestLogFatal)

#include "test_log_fatal.moc"
