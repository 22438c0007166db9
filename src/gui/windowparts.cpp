#include "gui/windowparts.h"

#include "base/platform.h"
#include "device/producttypes.h"
#include "gui/appconfig.h"
#include "gui/circle.h"
#include "gui/installbutton.h"
#include "gui/layouttext.h"
#include "gui/statusannouncer.h"
#include "gui/windowlayout.h"

#include <QDebug>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>

#include <cmath>

double labelFontScale = 0;

namespace {

// The layout's label ids that are filled in, aligned or sized differently.
const QLatin1String carriedProductId("2");
const QLatin1String productHeadingId("3");
const QLatin1String carriedRevisionId("4");
const QLatin1String revisionHeadingId("4_hdr");
const QLatin1String installButtonTextId("8b2");
const QLatin1String simulatorModeId("sim_mode");

int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

QPoint scaledRounded(QPoint point, double scale)
{
    return QPoint(roundHalfUp(point.x() * scale), roundHalfUp(point.y() * scale));
}

bool isRevisionLabel(const LabelSpec &entry)
{
    return entry.id == carriedRevisionId || entry.id == revisionHeadingId;
}

QString filledLabelText(const LabelSpec &entry, const AppConfig &config)
{
    if (entry.id == carriedProductId) {
        ProductInfo carried;
        carried.type = config.desiredType;
        return translatedLayoutText(entry.text).arg(productDisplayName(carried));
    }
    if (entry.id == carriedRevisionId)
        return translatedLayoutText(entry.text).arg(config.desiredRevision);
    return translatedLayoutText(entry.text);
}

void setLabelAlignment(QLabel *label, const LabelSpec &entry)
{
    if (entry.id == carriedProductId || entry.id == productHeadingId)
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    else if (isRevisionLabel(entry))
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
}

// Sizes are font pixel sizes at the layout's font DPI, scaled to the screen's physical DPI.
void setLabelFont(QLabel *label, const LabelSpec &entry)
{
    if (!entry.font.isEmpty())
        label->setFont(QFont(entry.font));
    if (entry.size <= 0)
        return;
    if (labelFontScale == 0) {
        labelFontScale = QGuiApplication::primaryScreen()->physicalDotsPerInch() / windowLayout::labelFontDpi;
        if (compiledPlatform() == Platform::Windows)
            labelFontScale *= windowLayout::windowsLabelFontFactor;
    }
    QFont font = label->font();
    font.setPixelSize(qMax(int(entry.size * labelFontScale), 1));
    label->setFont(font);
}

void sizeLabel(QLabel *label, const LabelSpec &entry, double scale)
{
    // Markup counts as plain characters here, so rich texts get more room than they need.
    const QFontMetrics metrics = label->fontMetrics();
    int width = metrics.horizontalAdvance(label->text());
    const int height = (label->text().count(QLatin1Char('\n')) + 1) * metrics.height();
    if (isRevisionLabel(entry)) {
        width = int(windowLayout::revisionLabelWidth * scale);
        qInfo() << "Overriding width to " << width << "for text:" << entry.text;
    }
    label->resize(width, height);
}

void setLabelColour(QLabel *label, const LabelSpec &entry)
{
    label->setStyleSheet(entry.white ? QStringLiteral("QLabel { background-color : rgba(0,0,0,0%); "
                                                      "color : rgba(175,175,175,100%); }")
                                     : QStringLiteral("QLabel { background-color : rgba(0,0,0,0%); color : black; }"));
}

// Entries without a position stay at the window's origin.
void placeLabel(QLabel *label, const LabelSpec &entry, double scale)
{
    if (entry.position.x() > 0 && entry.position.y() > 0)
        label->move(scaledRounded(entry.position, scale));
}

bool isRevisionColumn(const QLabel *label)
{
    return (label->alignment() & Qt::AlignRight) != 0;
}

QLabel *createLabel(const LabelSpec &entry, const AppConfig &config, QWidget *window, double scale)
{
    auto *label = new QLabel(filledLabelText(entry, config), window);
    setLabelAlignment(label, entry);
    if (entry.id == statusLineId)
        announceStatus(label);
    setLabelFont(label, entry);
    sizeLabel(label, entry, scale);
    setLabelColour(label, entry);
    placeLabel(label, entry, scale);
    keepWithinWindow(label, scale);
    label->show();
    return label;
}

// Entries the layout does not create are left out, except the simulator's notice while the
// simulator runs.
bool isCreated(const LabelSpec &entry, bool simulatorMode)
{
    return entry.create || (entry.id == simulatorModeId && simulatorMode);
}

} // namespace

void placeWindow(QWidget *window, double scale)
{
    using namespace windowLayout;
    window->setFixedSize(int(windowSize.width() * scale), int(windowSize.height() * scale));
    const QSize size(roundHalfUp(windowSize.width() * scale), roundHalfUp(windowSize.height() * scale));
    window->setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, QGuiApplication::primaryScreen()->geometry()));
    window->move(window->pos() + QPoint(0, roundHalfUp(downwardShift * scale)));
}

void keepWithinWindow(QLabel *label, double scale)
{
    const int toEdge = label->parentWidget()->width() - label->x();
    const int limit = isRevisionColumn(label) ? label->width() : toEdge;
    label->setWordWrap(false);
    const QSize need = label->sizeHint();
    if (need.width() <= limit) {
        // Fallback fonts for scripts the brand font lacks have taller lines; a status line
        // that wrapped before may be narrower than this text.
        label->resize(label->size().expandedTo(need));
        return;
    }
    const int room = isRevisionColumn(label) ? limit : toEdge - int(windowLayout::rightMargin * scale);
    label->setWordWrap(true);
    label->resize(room, qMax(label->height(), label->heightForWidth(room)));
}

QRect installAreaRect(double scale)
{
    const QRect &rect = windowLayout::installButtonRect;
    return QRect(int(rect.x() * scale), int(rect.y() * scale), int(rect.width() * scale), int(rect.height() * scale));
}

QLabel *createLabels(const AppConfig &config, QWidget *window, bool simulatorMode, double scale, InstallButton *button)
{
    window->show();
    QLabel *statusLine = nullptr;
    for (const LabelSpec &entry : config.gui.labels) {
        if (!entry.create && entry.id == installButtonTextId && button) {
            button->setText(translatedLayoutText(entry.text));
            continue;
        }
        if (!isCreated(entry, simulatorMode) || entry.text.isEmpty())
            continue;
        QLabel *label = createLabel(entry, config, window, scale);
        if (entry.id == statusLineId)
            statusLine = label;
    }
    return statusLine;
}

void createScaledCircles(const QList<CircleSpec> &circles, QWidget *window, double scale)
{
    QList<CircleSpec> scaled = circles;
    for (CircleSpec &circle : scaled) {
        circle.center = scaledRounded(circle.center, scale);
        circle.radius = int(circle.radius * scale);
        circle.pen_width = int(circle.pen_width * scale);
    }
    createCircles(scaled, window);
}
