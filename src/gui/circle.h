#pragma once

#include "gui/guisettings.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QWidget>

// A ring drawn on its parent, centred on a point given in the parent's coordinates.
class Circle : public QWidget
{
    Q_OBJECT

public:
    Circle(int centerX, int centerY, int radius, int penWidth, const QColor &color, QWidget *parent = nullptr);
    ~Circle() override;

    // The ellipse the ring's line is centred on, so that the line stays inside the widget.
    QRect ringRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int centerX;
    int centerY;
    int radius;
    int penWidth;
    QColor color;
};

// One shown Circle per entry; the entries' names are not used.
void createCircles(const QList<CircleSpec> &circles, QWidget *parent);
