#include "gui/downloadstopquestion.h"

#include <QDebug>
#include <QMessageBox>
#include <QPushButton>

DownloadStopQuestion::DownloadStopQuestion(QWidget *window)
    : QObject(window)
    , window(window)
{}

void DownloadStopQuestion::ask()
{
    if (isShown())
        return;
    qInfo() << "Asking whether to stop the running upgrade";
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Upgrade in progress"),
                                tr("The firmware upgrade is still running.\n\n"
                                   "Stopping now leaves the product without working firmware "
                                   "until it is upgraded again."),
                                QMessageBox::NoButton, window);
    box->setObjectName(QStringLiteral("downloadStopQuestion"));
    QPushButton *keep = box->addButton(tr("Keep upgrading"), QMessageBox::RejectRole);
    stopButton = box->addButton(tr("Stop now"), QMessageBox::DestructiveRole);
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QMessageBox::buttonClicked, this, &DownloadStopQuestion::answered);
    shown = box;
    box->open();
}

void DownloadStopQuestion::withdraw()
{
    if (!isShown())
        return;
    qInfo() << "The upgrade ended while asking whether to stop it";
    shown->close();
}

// An answered box closes at once but is deleted later.
bool DownloadStopQuestion::isShown() const
{
    return shown && shown->isVisible();
}

QMessageBox *DownloadStopQuestion::box() const
{
    return shown;
}

void DownloadStopQuestion::answered(QAbstractButton *button)
{
    const bool stop = button && button == stopButton;
    qInfo() << (stop ? "The user chose to stop the upgrade" : "The user chose to keep upgrading");
    if (stop)
        emit stopChosen();
}
