// Renders the program's SVG icon at the sizes Windows shows (list, small and large icons,
// and the 256-pixel one of large views) into one icon file.
// Usage: windows-icon-generator <in.svg> <out.ico>
#include "icofile.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: windows-icon-generator <in.svg> <out.ico>\n";
        return 64;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        err << "windows-icon-generator: cannot read " << argv[1] << "\n";
        return 65;
    }

    QVector<QImage> images;
    for (const int size : {16, 32, 48, 256}) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        images << image;
    }
    const QByteArray ico = buildIcoFile(images);
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (ico.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(ico) != ico.size()) {
        err << "windows-icon-generator: cannot write " << argv[2] << "\n";
        return 73;
    }
    return 0;
}
