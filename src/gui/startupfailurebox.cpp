#include "gui/startupfailurebox.h"

#include "base/startupfailure.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("StartupFailureBox", text);
}

QString title(StartupFailure::Step step)
{
    switch (step) {
    case StartupFailure::CreateWorkFolder:
        return translated(QT_TRANSLATE_NOOP("StartupFailureBox", "Cannot create the work folder"));
    case StartupFailure::ExtractWorkFiles:
        return translated(QT_TRANSLATE_NOOP("StartupFailureBox", "Cannot unpack the work files"));
    case StartupFailure::StartDfuUtil:
        return translated(QT_TRANSLATE_NOOP("StartupFailureBox", "Cannot start dfu-util"));
    case StartupFailure::None:
        break;
    }
    return QString();
}

// A whole sentence for each step, so that a translation need not fit a verb into a frame.
QString whatFailed(StartupFailure::Step step)
{
    switch (step) {
    case StartupFailure::CreateWorkFolder:
        return translated(
            QT_TRANSLATE_NOOP("StartupFailureBox", "The tool could not create its work folder in \"%1\": %2."));
    case StartupFailure::ExtractWorkFiles:
        return translated(
            QT_TRANSLATE_NOOP("StartupFailureBox", "The tool could not unpack its work files in \"%1\": %2."));
    case StartupFailure::StartDfuUtil:
        return translated(QT_TRANSLATE_NOOP("StartupFailureBox", "The tool could not start dfu-util in \"%1\": %2."));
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
    const QString text =
        whatFailed(failure.step).arg(failure.folder, failure.reason) + QStringLiteral("\n\n")
        + translated(QT_TRANSLATE_NOOP("StartupFailureBox", "Without it no device can be read or upgraded. %1"))
              .arg(failure.remedy);
    auto *box = new QMessageBox(QMessageBox::Critical, title(failure.step), text, QMessageBox::Close, parent);
    box->button(QMessageBox::Close)->setText(translated(QT_TRANSLATE_NOOP("StartupFailureBox", "Close")));
    box->setObjectName(QStringLiteral("startupFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

void showAnotherInstanceRunning()
{
    QMessageBox box(
        QMessageBox::Warning, translated(QT_TRANSLATE_NOOP("StartupFailureBox", "Upgrade tool already running")),
        translated(QT_TRANSLATE_NOOP("StartupFailureBox", "Another instance of the upgrade tool is already running.")),
        QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(translated(QT_TRANSLATE_NOOP("StartupFailureBox", "OK")));
    if (headless())
        box.show();
    else
        box.exec();
}
