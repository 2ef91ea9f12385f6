#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class QSoundEffect;

// "Bağ-Kur Reçete Bilgisi": the small stay-on-top notice of a stored prescription or
// cancellation, with a chime, in the lower right corner; it closes itself after five seconds.
class TFrmRecInfo : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmRecInfo(QWidget* parent = nullptr);

    QLabel* RxLabel1;
    QPushButton* BitBtn1;
    QTimer Timer1;

    // Whether the last show played the chime (false without an audio output).
    bool PlayedSound() const { return playedSound_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PlaySound();

    QSoundEffect* sound_ = nullptr;
    bool playedSound_ = false;
};

extern QPointer<TFrmRecInfo> FrmRecInfo;

// Shows text (lines separated by CR) in the notice, creating it on first use; a notice that
// arrives while it is visible replaces the text and raises it, without sound or a new timer.
// Refreshes an open list window that shows the not-transferred prescriptions.
void ShowCaptureNotice(const QString& text);
