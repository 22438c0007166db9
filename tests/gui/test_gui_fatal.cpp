#include <QProcess>
#include <QtTest>

// A layout without the no-device text ends the program: checked in a child program that
// builds the main window, since the program aborts.
class TestGuiFatal : public QObject
{
    Q_OBJECT

private slots:
    void missingStatusTextStopsTheProgram_data();
    void missingStatusTextStopsTheProgram();
};

void TestGuiFatal::missingStatusTextStopsTheProgram_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("stops");

    QTest::addRow("no such label") << R"({"labels": [{"id": "status_devConn", "text": "x"}]})" << true;
    QTest::addRow("empty text") << R"({"labels": [{"id": "status_noDev", "text": ""}]})" << true;
    QTest::addRow("first of two is empty") << R"({"labels": [{"id": "status_noDev"}, {"id": "status_noDev",
                                               "text": "x"}]})"
                                           << true;
    QTest::addRow("not JSON") << "status_noDev: x" << true;
    QTest::addRow("present") << R"({"labels": [{"id": "status_noDev", "text": "x"}]})" << false;
    QTest::addRow("present, not created")
        << R"({"labels": [{"id": "status_noDev", "text": "x", "create": false}]})" << false;
}

void TestGuiFatal::missingStatusTextStopsTheProgram()
{
    QFETCH(QString, layout);
    QFETCH(bool, stops);

    // The fixture inherits the test's platform (offscreen under ctest). On Windows Qt's own
    // message handler, which reports the fatal message, writes to standard error only when
    // the program has a console or is asked to.
    QProcess fixture;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    fixture.setProcessEnvironment(environment);
    fixture.start(QStringLiteral(MAIN_WINDOW_FIXTURE), {layout});
    QVERIFY(fixture.waitForFinished());

    const QByteArray output = fixture.readAllStandardError();
    const QByteArray message("No message with id 'status_noDev' found, aborting");
    QCOMPARE(fixture.exitStatus(), stops ? QProcess::CrashExit : QProcess::NormalExit);
    QVERIFY2(output.contains(message) == stops, output.constData());
    if (!stops)
        QCOMPARE(fixture.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestGuiFatal)

#include "test_gui_fatal.moc"
