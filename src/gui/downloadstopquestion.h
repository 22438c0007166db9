#pragma once

#include <QObject>
#include <QPointer>

class QMessageBox;
class QAbstractButton;
class QWidget;

// Asks before a running download is stopped: cutting the write leaves the product without
// working firmware. Keeping on is the default, also when the box is closed or Escape is
// pressed. The box does not block the event loop, so the download and the flow go on
// while it is shown; once the download is over the question is moot and withdrawn.
class DownloadStopQuestion : public QObject
{
    Q_OBJECT

public:
    explicit DownloadStopQuestion(QWidget *window);

    // Shows the box unless it is already shown.
    void ask();
    // Closes a shown box as if the user chose to keep upgrading.
    void withdraw();
    bool isShown() const;
    // The shown box, for tests; null when none is shown.
    QMessageBox *box() const;

signals:
    void stopChosen();

private:
    void answered(QAbstractButton *button);

    QWidget *window;
    QPointer<QMessageBox> shown;
    QPointer<QAbstractButton> stopButton;
};
