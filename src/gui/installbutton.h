#pragma once

#include <QPushButton>

// The button that starts an upgrade; it logs every click.
class InstallButton : public QPushButton
{
    Q_OBJECT

public:
    explicit InstallButton(QWidget *parent = nullptr);
    ~InstallButton() override;
};
