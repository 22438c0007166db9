// Paints the main window's background picture and writes it as a JPEG.
// Usage: background-image-generator <width> <height> <out.jpg>
//
// The window stretches the picture over 665 x 517 logical pixels. The upper part is dark,
// so that the light-grey texts read well; a light band at the bottom carries the black
// status line (from y = 460 of 517 on).
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

namespace {

void paintBackground(QImage &image)
{
    const qreal w = image.width();
    const qreal h = image.height();
    const qreal bandTop = h * 458.0 / 517.0;

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, bandTop);
    sky.setColorAt(0.0, QColor(18, 24, 38));
    sky.setColorAt(1.0, QColor(30, 40, 58));
    p.fillRect(QRectF(0, 0, w, bandTop), sky);

    // A soft glow behind the product area on the right.
    QRadialGradient glow(QPointF(w * 0.78, h * 0.55), w * 0.35);
    glow.setColorAt(0.0, QColor(64, 96, 140, 90));
    glow.setColorAt(1.0, QColor(64, 96, 140, 0));
    p.fillRect(QRectF(0, 0, w, bandTop), glow);

    // Thin contour lines, a quiet brand pattern.
    p.setPen(QPen(QColor(90, 120, 160, 40), qMax(1.0, w / 665.0)));
    for (int i = 0; i < 9; ++i) {
        QPainterPath path;
        const qreal y = h * (0.18 + 0.07 * i);
        path.moveTo(w * 0.45, y);
        path.cubicTo(w * 0.62, y - h * 0.10, w * 0.80, y + h * 0.10, w, y - h * 0.02);
        p.drawPath(path);
    }

    QLinearGradient band(0, bandTop, 0, h);
    band.setColorAt(0.0, QColor(214, 220, 228));
    band.setColorAt(1.0, QColor(236, 239, 243));
    p.fillRect(QRectF(0, bandTop, w, h - bandTop), band);
    p.setPen(QPen(QColor(120, 170, 110), qMax(1.0, h / 517.0 * 2)));
    p.drawLine(QPointF(0, bandTop), QPointF(w, bandTop));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 4) {
        err << "usage: background-image-generator <width> <height> <out.jpg>\n";
        return 64;
    }
    QImage image(QString::fromLocal8Bit(argv[1]).toInt(), QString::fromLocal8Bit(argv[2]).toInt(),
                 QImage::Format_RGB32);
    if (image.isNull()) {
        err << "background-image-generator: bad size\n";
        return 64;
    }
    paintBackground(image);

    QImageWriter writer(QString::fromLocal8Bit(argv[3]), "jpg");
    writer.setQuality(90);
    if (!writer.write(image)) {
        err << "background-image-generator: " << writer.errorString() << '\n';
        return 73;
    }
    return 0;
}
