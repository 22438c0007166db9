#pragma once

#include <QDialog>
#include <QtGlobal>

class LogLines;
class LogView;
class QPushButton;

// The log window: every diagnostic line since start-up, with clear, save and hide.
class LogWindowDialog : public QDialog
{
    Q_OBJECT

public:
    // Shows lines held elsewhere, which must outlive the dialog, or without them its own.
    explicit LogWindowDialog(QWidget *parent = nullptr, LogLines *shown = nullptr);
    ~LogWindowDialog() override;

    LogView *textView() const;

public slots:
    // Appends the message to the view and prints it on standard error; a fatal message
    // then aborts the process.
    void outputMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg);

protected slots:
    void save();

protected:
    // The file to save to, chosen by the user; empty when cancelled.
    virtual QString askSaveFileName();
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showSaveError(const QString &fileName, const QString &problem);

    LogView *view;
    QPushButton *clearButton;
    QPushButton *saveButton;
    QPushButton *hideButton;
};
