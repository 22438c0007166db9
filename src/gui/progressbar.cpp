#include "gui/progressbar.h"

#include <QAccessible>
#include <QTimer>

#include <limits>

namespace {

const char barStyleSheet[] = R"(
QProgressBar {
    border: 2px solid grey;
    border-radius: 5px;
    text-align: center;
}

QProgressBar::chunk {
    background-color: rgba(160,240,140,100%);
    width: 5px;
}
)";

} // namespace

ProgressBar::ProgressBar(QWidget *parent)
    : QProgressBar(parent)
    , tickTimer(new QTimer(this))
{
    setRange(0, 100);
    setStyleSheet(QString::fromLatin1(barStyleSheet));
    connect(tickTimer, &QTimer::timeout, this, &ProgressBar::increase);
}

ProgressBar::~ProgressBar() = default;

QTimer *ProgressBar::timer() const
{
    return tickTimer;
}

int ProgressBar::durationMs() const
{
    return runDurationMs;
}

void ProgressBar::startAutoProgress(const QString &format, double duration)
{
    tickTimer->stop();
    setValue(minimum());
    setNamingFormat(format);
    if (duration >= 0) {
        const double ms = duration * 1000;
        if (ms >= std::numeric_limits<int>::max())
            runDurationMs = std::numeric_limits<int>::max();
        else
            runDurationMs = qMax(int(ms), 1);
    }
    startAutoProgress();
}

void ProgressBar::startAutoProgress()
{
    span = qMax(maximum() - minimum(), 1);
    setValue(minimum());
    tickTimer->setInterval(qMax(runDurationMs / span, minIntervalMs));
    tickTimer->start();
    startTime.start();
    show();
}

void ProgressBar::increase()
{
    setValue(minimum() + int(double(startTime.elapsed()) / runDurationMs * span));
    if (startTime.elapsed() > runDurationMs) {
        tickTimer->stop();
        setValue(maximum());
        emit finished();
    }
}

void ProgressBar::showProgress(const QString &format, int value)
{
    tickTimer->stop();
    if (format != this->format())
        setNamingFormat(format);
    setValue(value);
    show();
}

void ProgressBar::setNamingFormat(const QString &format)
{
    setFormat(format);
    // The bar is named by its text: a new run is news to a screen reader user.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}
