#include "gui/appconfig.h"
#include "gui/guisettings.h"
#include "gui/mainwindow.h"

#include <QApplication>

#include <memory>

// Usage: main_window_fixture <layout JSON text>; builds the main window and exits with 0.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    AppConfig config;
    config.gui = parseGuiSettings(argc > 1 ? QString::fromUtf8(argv[1]) : QString());
    std::unique_ptr<MainWindow> window(createMainWindow(&config, nullptr, false, 1.0));
    return 0;
}
