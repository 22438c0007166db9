// The control of the accessibility tests: a plain Qt window with nothing of the program's
// own, which any working accessibility set-up lists.
#include <QApplication>
#include <QPushButton>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QPushButton button(QStringLiteral("Press me"));
    button.setWindowTitle(QStringLiteral("Bare window"));
    button.show();
    return app.exec();
}
