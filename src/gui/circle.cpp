#include "gui/circle.h"

#include <QPainter>
#include <QPen>

Circle::Circle(int centerX, int centerY, int radius, int penWidth, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , centerX(centerX)
    , centerY(centerY)
    , radius(radius)
    , penWidth(penWidth)
    , color(color)
{
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed, QSizePolicy::DefaultType));
    setFixedSize(2 * radius, 2 * radius);
    move(centerX - radius, centerY - radius);
}

Circle::~Circle() = default;

QRect Circle::ringRect() const
{
    const int innerRadius = radius - penWidth / 2;
    const int offset = radius - innerRadius;
    return QRect(offset, offset, 2 * innerRadius, 2 * innerRadius);
}

void Circle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(color, Qt::SolidPattern), qreal(penWidth), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(ringRect());
}

void createCircles(const QList<CircleSpec> &circles, QWidget *parent)
{
    for (const CircleSpec &entry : circles) {
        auto *circle =
            new Circle(entry.center.x(), entry.center.y(), entry.radius, entry.pen_width, entry.color, parent);
        circle->show();
    }
}
