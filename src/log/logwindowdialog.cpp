#include "log/logwindowdialog.h"

#include "log/messageformat.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextStream>
#include <QVBoxLayout>

#include <cstdlib>

LogWindowDialog::LogWindowDialog(QWidget *parent)
    : QDialog(parent)
    , view(new QTextBrowser(this))
    , clearButton(new QPushButton(tr("clear"), this))
    , saveButton(new QPushButton(tr("save output"), this))
    , hideButton(new QPushButton(tr("hide log"), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(view);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(10);
    buttons->addWidget(clearButton);
    buttons->addWidget(saveButton);
    buttons->addWidget(hideButton);
    layout->addLayout(buttons);

    connect(clearButton, &QPushButton::clicked, view, &QTextBrowser::clear);
    connect(saveButton, &QPushButton::clicked, this, &LogWindowDialog::save);
    connect(hideButton, &QPushButton::clicked, this, [this] { hide(); }, Qt::DirectConnection);

    resize(600, 400);
}

LogWindowDialog::~LogWindowDialog() = default;

QTextBrowser *LogWindowDialog::textView() const
{
    return view;
}

void LogWindowDialog::outputMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    const QString line = logViewText(type, msg);
    if (line.isNull())
        return;
    appendPlainParagraph(line);
    printStandardErrorLine(type, context, msg);
    if (type == QtFatalMsg)
        std::abort();
}

// Log lines quote the layout's rich texts, so a line goes in as plain text: its markup is
// shown and saved, not rendered. Like append(), a view that was at its end follows the new
// paragraph, judged before it is added and followed once it is complete, since a line that
// wraps or holds line breaks grows the document after its paragraph has begun.
void LogWindowDialog::appendPlainParagraph(const QString &line)
{
    QScrollBar *scrollBar = view->verticalScrollBar();
    const bool atEnd = scrollBar->value() >= scrollBar->maximum();
    QTextCursor end(view->document());
    end.movePosition(QTextCursor::End);
    if (!view->document()->isEmpty())
        end.insertBlock();
    end.insertText(line);
    if (atEnd)
        scrollBar->setValue(scrollBar->maximum());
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
        QMessageBox::warning(this, tr("Error"),
                             tr("<nobr>File '%1'<br/>cannot be opened for writing.<br/><br/>"
                                "The log output could <b>not</b> be saved!</nobr>")
                                 .arg(fileName),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    QTextStream stream(&file);
    stream << view->toPlainText();
    stream.flush();
    file.close();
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
