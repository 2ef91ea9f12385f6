#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;

// "Program Ayarları": shows the settings in force and saves changed values to the settings
// file; they take effect at the next start.
class TFrmSetup : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmSetup(QWidget* parent = nullptr);

    QLineEdit* EditPort;
    QLineEdit* EditServer;
    QLineEdit* EditWeb;

    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

extern QPointer<TFrmSetup> FrmSetup;
