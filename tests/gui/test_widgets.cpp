#include "base/startupfailure.h"
#include "gui/circle.h"
#include "gui/installbutton.h"
#include "gui/progressbar.h"
#include "gui/stallwatch.h"
#include "gui/startupfailurebox.h"

#include "messagecapture.h"

#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <limits>

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    void progressBarTimings_data();
    void progressBarTimings();
    void progressBarRunEndsByItself();
    void progressBarRestartsFromMinimum();
    void progressBarShowsReportedValue();
    void stallWatch();
    void installButton_data();
    void installButton();
    void circleGeometry_data();
    void circleGeometry();
    void circlePaintsARing();
    void createCircles();
    void startupFailureBox_data();
    void startupFailureBox();
};

void TestWidgets::progressBarTimings_data()
{
    QTest::addColumn<double>("earlierDuration");
    QTest::addColumn<bool>("withDuration");
    QTest::addColumn<double>("duration");
    QTest::addColumn<int>("durationMs");
    QTest::addColumn<int>("intervalMs");

    const double none = -1;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addRow("upgrading") << none << true << 100.0 << 100000 << 1000;
    QTest::addRow("verifying, interval at its minimum") << none << true << 0.5 << 500 << 50;
    QTest::addRow("zero") << none << true << 0.0 << 1 << 50;
    QTest::addRow("below a millisecond") << none << true << 0.0004 << 1 << 50;
    QTest::addRow("fraction of a millisecond truncated") << none << true << 7.9999 << 7999 << 79;
    QTest::addRow("format only, fresh bar") << none << false << 0.0 << 10000 << 100;
    QTest::addRow("format only keeps the earlier duration") << 3.0 << false << 0.0 << 3000 << 50;
    QTest::addRow("negative keeps the earlier duration") << 20.0 << true << -0.5 << 20000 << 200;
    QTest::addRow("NaN keeps the earlier duration") << 20.0 << true << nan << 20000 << 200;
    QTest::addRow("beyond 32 bits") << none << true << 1e10 << std::numeric_limits<int>::max()
                                    << std::numeric_limits<int>::max() / 100;
}

void TestWidgets::progressBarTimings()
{
    QFETCH(double, earlierDuration);
    QFETCH(bool, withDuration);
    QFETCH(double, duration);

    QWidget parent;
    auto *bar = new ProgressBar(&parent);
    QVERIFY(!bar->timer()->isActive());
    if (earlierDuration >= 0)
        bar->startAutoProgress(QStringLiteral("earlier"), earlierDuration);

    if (withDuration)
        bar->startAutoProgress(QStringLiteral("Upgrading firmware"), duration);
    else
        bar->startAutoProgress(QStringLiteral("Upgrading firmware"));

    QTEST(bar->durationMs(), "durationMs");
    QTEST(bar->timer()->interval(), "intervalMs");
    QVERIFY(bar->timer()->isActive());
    QCOMPARE(bar->format(), QStringLiteral("Upgrading firmware"));
    QCOMPARE(bar->value(), bar->minimum());
    QVERIFY(bar->isVisibleTo(&parent));
}

void TestWidgets::progressBarRunEndsByItself()
{
    ProgressBar bar;
    bar.setFormat(QStringLiteral("kept"));
    QSignalSpy finished(&bar, &ProgressBar::finished);
    QVERIFY(finished.isValid());

    bar.startAutoProgress(QStringLiteral("x"), 0);
    QVERIFY(finished.wait());

    QCOMPARE(finished.count(), 1);
    QCOMPARE(bar.value(), bar.maximum());
    QVERIFY(!bar.timer()->isActive());

    // The overload without arguments runs the same duration again with the current format.
    bar.startAutoProgress();
    QCOMPARE(bar.value(), bar.minimum());
    QCOMPARE(bar.format(), QStringLiteral("x"));
    QVERIFY(finished.wait());
    QCOMPARE(finished.count(), 2);
    QCOMPARE(bar.value(), bar.maximum());
}

void TestWidgets::progressBarRestartsFromMinimum()
{
    ProgressBar bar;
    bar.startAutoProgress(QStringLiteral("first"), 0.5);
    QTRY_VERIFY(bar.value() > bar.minimum());

    bar.startAutoProgress(QStringLiteral("second"), 100.0);
    QCOMPARE(bar.value(), bar.minimum());
    QCOMPARE(bar.format(), QStringLiteral("second"));
    QCOMPARE(bar.timer()->interval(), 1000);
}

// A reported step ends the animation at once: the timer must not tick the value away again.
void TestWidgets::progressBarShowsReportedValue()
{
    ProgressBar bar;
    bar.startAutoProgress(QStringLiteral("Upgrading firmware"), 0.2);
    bar.showProgress(QStringLiteral("Upgrading firmware %p%"), 37);
    QTest::qWait(300);
    QVERIFY(!bar.timer()->isActive());
    QCOMPARE(bar.value(), 37);
    QCOMPARE(bar.text(), QStringLiteral("Upgrading firmware 37%"));
    QVERIFY(!bar.isHidden());
}

void TestWidgets::stallWatch()
{
    StallWatch watch(1000);
    QSignalSpy stalled(&watch, &StallWatch::stalled);
    QSignalSpy resumed(&watch, &StallWatch::resumed);
    QVERIFY(stalled.isValid() && resumed.isValid());

    // Steps coming faster than the threshold keep it quiet.
    for (int i = 0; i < 4; ++i) {
        watch.moved();
        QTest::qWait(500);
    }
    QCOMPARE(stalled.count(), 0);

    // The watch looks once a second, and a timer may fire a little early or late: the note
    // names the whole seconds since the last step when it looks.
    QTRY_COMPARE_WITH_TIMEOUT(stalled.count(), 1, 3000);
    const int first = stalled.at(0).at(0).toInt();
    QVERIFY2(first == 1 || first == 2, qPrintable(QString::number(first)));
    QTRY_COMPARE_WITH_TIMEOUT(stalled.count(), 2, 3000);
    const int second = stalled.at(1).at(0).toInt();
    QVERIFY2(second == first + 1 || second == first + 2, qPrintable(QString::number(second)));
    QCOMPARE(resumed.count(), 0);

    watch.moved();
    QCOMPARE(resumed.count(), 1);
    watch.stop();
    QTest::qWait(1500);
    QCOMPARE(stalled.count(), 2);
    QCOMPARE(resumed.count(), 1);
}

void TestWidgets::installButton_data()
{
    QTest::addColumn<bool>("disable");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("lines");

    QTest::addRow("as built") << false << 1 << QStringList{"Install clicked"};
    QTest::addRow("disabled") << true << 0 << QStringList();
}

// A click is logged with the line the log readers look for, once; a disabled button takes
// none. The window may scale the button down, but never below a height a finger can hit.
// The object name is what the button is found by.
void TestWidgets::installButton()
{
    QFETCH(bool, disable);
    QFETCH(int, clicks);
    QFETCH(QStringList, lines);

    QWidget parent;
    auto *button = new InstallButton(&parent);
    QCOMPARE(parent.findChild<QPushButton *>(QStringLiteral("GUI_8")), button);
    if (disable)
        button->setEnabled(false);

    MessageCapture capture;
    QSignalSpy clicked(button, &QPushButton::clicked);
    QVERIFY(clicked.isValid());
    button->click();
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(capture.texts(QtInfoMsg), lines);

    button->setGeometry(0, 0, 250, 10);
    QCOMPARE(button->height(), 30);
}

void TestWidgets::circleGeometry_data()
{
    QTest::addColumn<QPoint>("center");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QRect>("ring");

    QTest::addRow("pen 5") << QPoint(100, 50) << 20 << 5 << QRect(80, 30, 40, 40) << QRect(2, 2, 36, 36);
    QTest::addRow("pen 4") << QPoint(100, 50) << 20 << 4 << QRect(80, 30, 40, 40) << QRect(2, 2, 36, 36);
    QTest::addRow("cosmetic pen") << QPoint(100, 50) << 20 << 0 << QRect(80, 30, 40, 40) << QRect(0, 0, 40, 40);
    QTest::addRow("pen 1") << QPoint(100, 50) << 20 << 1 << QRect(80, 30, 40, 40) << QRect(0, 0, 40, 40);
    QTest::addRow("close to the edge") << QPoint(5, 8) << 10 << 6 << QRect(-5, -2, 20, 20) << QRect(3, 3, 14, 14);
}

void TestWidgets::circleGeometry()
{
    QFETCH(QPoint, center);
    QFETCH(int, radius);
    QFETCH(int, penWidth);

    QWidget parent;
    parent.resize(200, 200);
    Circle circle(center.x(), center.y(), radius, penWidth, Qt::red, &parent);

    QTEST(circle.geometry(), "geometry");
    QTEST(circle.ringRect(), "ring");
    QCOMPARE(circle.minimumSize(), circle.maximumSize());
    QCOMPARE(circle.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(circle.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

void TestWidgets::circlePaintsARing()
{
    const QColor line(0, 0, 255);
    Circle circle(20, 20, 20, 5, line);
    QImage image(circle.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    circle.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    // The line is centred on the ellipse at distance 18 from the centre, 5 pixels wide.
    QCOMPARE(image.pixelColor(20, 2), line);
    QCOMPARE(image.pixelColor(37, 20), line);
    QCOMPARE(image.pixelColor(20, 20), QColor(Qt::white));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(image.pixelColor(39, 39), QColor(Qt::white));
}

void TestWidgets::createCircles()
{
    QWidget parent;
    parent.resize(300, 300);
    parent.show();
    CircleSpec first{QStringLiteral("first"), QPoint(50, 60), 10, 2, Qt::red};
    CircleSpec second{QStringLiteral("second"), QPoint(150, 160), 30, 4, QColor(QStringLiteral("#123456"))};

    ::createCircles({first, second}, &parent);

    const QList<Circle *> circles = parent.findChildren<Circle *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(circles.size(), 2);
    QCOMPARE(circles.at(0)->geometry(), QRect(40, 50, 20, 20));
    QCOMPARE(circles.at(1)->geometry(), QRect(120, 130, 60, 60));
    QVERIFY(circles.at(0)->isVisible());
    QVERIFY(circles.at(1)->isVisible());
}

void TestWidgets::startupFailureBox_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("said");

    QTest::addRow("work folder") << int(StartupFailure::CreateWorkFolder) << "Cannot create the work folder"
                                 << "could not create its work folder in \"/no/such/folder\": why";
    QTest::addRow("work files") << int(StartupFailure::ExtractWorkFiles) << "Cannot unpack the work files"
                                << "could not unpack its work files in \"/no/such/folder\": why";
    QTest::addRow("dfu-util") << int(StartupFailure::StartDfuUtil) << "Cannot start dfu-util"
                              << "could not start dfu-util in \"/no/such/folder\": why";
}

// Start-up shows the box and goes on: it must be shown without waiting for the user, name
// the step, the folder, the reason and the remedy, belong to the window, and go away when
// closed.
void TestWidgets::startupFailureBox()
{
    QFETCH(int, step);
    QFETCH(QString, title);
    QFETCH(QString, said);

    QWidget window;
    window.show();
    const StartupFailure failure{StartupFailure::Step(step), QStringLiteral("/no/such/folder"), QStringLiteral("why"),
                                 QStringLiteral("Do this.")};
    QPointer<QMessageBox> box = showStartupFailure(&window, failure);

    QVERIFY(box);
    QCOMPARE(window.findChild<QMessageBox *>(QStringLiteral("startupFailure")), box.data());
    QVERIFY(box->isVisible());
    QVERIFY(!box->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(box->windowTitle(), title);
    QVERIFY2(box->text().contains(said), qPrintable(box->text()));
    QVERIFY2(box->text().endsWith(QStringLiteral("upgraded. Do this.")), qPrintable(box->text()));

    box->close();
    QTRY_VERIFY(box.isNull());
}

QTEST_MAIN(TestWidgets)

#include "test_widgets.moc"
