// The baseline for start-up and memory: a Qt Widgets program that shows one window of the
// tool's size and does nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(665, 517);
    window.show();
    return app.exec();
}
