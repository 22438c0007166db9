#pragma once

#include <QElapsedTimer>
#include <QProgressBar>

class QTimer;

// A progress bar that fills itself over a given duration, for work that reports no
// progress of its own, or shows the progress that the work reports.
class ProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget *parent = nullptr);
    ~ProgressBar() override;

    // The tick timer; stopping it ends a run where it stands.
    QTimer *timer() const;
    int durationMs() const;

signals:
    void finished();

public slots:
    // A negative or NaN duration keeps the previous one.
    void startAutoProgress(const QString &format, double duration = -1);
    void startAutoProgress();
    void increase();
    // Ends a running animation and shows this value with this text.
    void showProgress(const QString &format, int value);

private:
    void setNamingFormat(const QString &format);

    int span = 1;
    const int minIntervalMs = 50;
    QTimer *tickTimer;
    QElapsedTimer startTime;
    int runDurationMs = 10000;
};
