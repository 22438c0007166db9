#include "log/logwindowdialog.h"

#include "log/logview.h"
#include "log/logviewaccessible.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

LogWindowDialog::LogWindowDialog(QWidget *parent, LogLines *shown)
    : QDialog(parent)
    , view(new LogView(this, shown))
    , clearButton(new QPushButton(tr("clear"), this))
    , saveButton(new QPushButton(tr("save output"), this))
    , hideButton(new QPushButton(tr("hide log"), this))
{
    installLogViewAccessibility();
    setWindowTitle(tr("Log"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(view);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(10);
    buttons->addWidget(clearButton);
    buttons->addWidget(saveButton);
    buttons->addWidget(hideButton);
    layout->addLayout(buttons);

    connect(clearButton, &QPushButton::clicked, view, &LogView::clearLines);
    connect(saveButton, &QPushButton::clicked, this, &LogWindowDialog::save);
    connect(
        hideButton, &QPushButton::clicked, this, [this] { hide(); }, Qt::DirectConnection);

    resize(600, 400);
}

LogWindowDialog::~LogWindowDialog() = default;

LogView *LogWindowDialog::textView() const
{
    return view;
}

void LogWindowDialog::outputMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    view->heldLines()->outputMessage(type, context, msg);
}

QString LogWindowDialog::askSaveFileName()
{
    return QFileDialog::getSaveFileName(this, tr("Save Log Output"), tr("%1/logfile.txt").arg(QDir::homePath()),
                                        tr("Text Files (*.txt);;All Files (*)"));
}

void LogWindowDialog::save()
{
    const QString fileName = askSaveFileName();
    if (fileName.isEmpty())
        return;

    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        showSaveError(fileName, tr("cannot be opened for writing."));
        return;
    }
    // A full disk shows only here: a write that fails or falls short, or the final flush.
    if (!view->heldLines()->writeTo(file) || !file.flush())
        showSaveError(fileName, tr("could not be written completely: %1.").arg(file.errorString().toHtmlEscaped()));
}

void LogWindowDialog::showSaveError(const QString &fileName, const QString &problem)
{
    QMessageBox box(
        QMessageBox::Warning, tr("Error"),
        tr("<nobr>File '%1'<br/>%2<br/><br/>The log output could <b>not</b> be saved!</nobr>").arg(fileName, problem),
        QMessageBox::Ok, this);
    box.button(QMessageBox::Ok)->setText(tr("OK"));
    box.exec();
}

void LogWindowDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape would close the dialog and Return press a default button.
    event->ignore();
}

void LogWindowDialog::closeEvent(QCloseEvent *event)
{
    event->accept();
}
