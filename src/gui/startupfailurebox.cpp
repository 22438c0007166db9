#include "gui/startupfailurebox.h"

#include "base/startupfailure.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace {

QString title(StartupFailure::Step step)
{
    switch (step) {
    case StartupFailure::CreateWorkFolder:
        return QStringLiteral("Cannot create the work folder");
    case StartupFailure::ExtractWorkFiles:
        return QStringLiteral("Cannot unpack the work files");
    case StartupFailure::StartDfuUtil:
        return QStringLiteral("Cannot start dfu-util");
    case StartupFailure::None:
        break;
    }
    return QString();
}

bool headless()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

} // namespace

QMessageBox *showStartupFailure(QWidget *parent, const StartupFailure &failure)
{
    auto *box = new QMessageBox(QMessageBox::Critical, title(failure.step),
                                QStringLiteral("The tool could not %1 in \"%2\": %3.\n\n"
                                               "Without it no device can be read or upgraded. %4")
                                    .arg(QString::fromLatin1(startupStepText(failure.step)), failure.folder,
                                         failure.reason, failure.remedy),
                                QMessageBox::Close, parent);
    box->setObjectName(QStringLiteral("startupFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

void showAnotherInstanceRunning()
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Upgrade tool already running"),
                    QStringLiteral("Another instance of the upgrade tool is already running."), QMessageBox::Ok);
    if (headless())
        box.show();
    else
        box.exec();
}
