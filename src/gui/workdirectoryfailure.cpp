#include "gui/workdirectoryfailure.h"

#include <QMessageBox>

QMessageBox *showWorkDirectoryFailure(QWidget *parent, const QString &folder, const QString &reason)
{
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Cannot create the work folder"),
                                QStringLiteral("The tool could not create its work folder in \"%1\": %2.\n\n"
                                               "Without it no device can be read or upgraded. Make sure "
                                               "the temporary folder exists and can be written to, then "
                                               "start the tool again.")
                                    .arg(folder, reason),
                                QMessageBox::Close, parent);
    box->setObjectName(QStringLiteral("workDirectoryFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}
