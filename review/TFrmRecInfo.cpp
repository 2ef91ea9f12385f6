/*
 * Builds the notice window: a tooltip-coloured text panel above a green button panel.
 * ShowCaptureNotice reuses one instance, kept in the FrmRecInfo guarded pointer. Each show places
 * the window in the lower right of the work area, focuses the button, starts the repeating
 * five-second timer that closes it and tries the chime. Closing, by button or by timer, stops the
 * timer and only hides the window.
 */
#include "review/TFrmRecInfo.h"

#include "review/TFrmRecList.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPushButton>
#include <QScreen>
#include <QSoundEffect>
#include <QStyle>

// The window has no parent and is only hidden when closed, so this pointer keeps the same instance
// between notices.
QPointer<TFrmRecInfo> FrmRecInfo;

TFrmRecInfo::TFrmRecInfo(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Bağ-Kur Reçete Bilgisi"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(229, 122);

    auto* panel1 = new QWidget(this);
    panel1->setGeometry(0, 0, 229, 81);
    panel1->setAutoFillBackground(true);
    QPalette tip = panel1->palette();
    tip.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    panel1->setPalette(tip);

    RxLabel1 = new QLabel(panel1);
    RxLabel1->setGeometry(5, 6, 220, 67);
    RxLabel1->setWordWrap(false);
    RxLabel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont labelFont(QStringLiteral("MS Sans Serif"));
    labelFont.setPixelSize(12);
    labelFont.setBold(true);
    RxLabel1->setFont(labelFont);
    QPalette red = RxLabel1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    RxLabel1->setPalette(red);

    auto* panel2 = new QWidget(this);
    panel2->setGeometry(0, 81, 229, 41);
    panel2->setAutoFillBackground(true);
    QPalette green = panel2->palette();
    green.setColor(QPalette::Window, QColor(192, 220, 192));
    panel2->setPalette(green);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton),
                              QStringLiteral("Tamam"), panel2);
    BitBtn1->setGeometry(64, 8, 113, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);

    Timer1.setInterval(5000);
    Timer1.setSingleShot(false);
    // The timer repeats, but closing stops it; the visibility check covers a timeout that arrives
    // while the window is not visible.
    connect(&Timer1, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            close();
        }
    });

    sound_ = new QSoundEffect(this);
    sound_->setSource(QUrl(QStringLiteral("qrc:/sounds/chime.wav")));
}

void TFrmRecInfo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    activateWindow();
    // The work area's size, counted from the screen's top-left corner.
    if (const QScreen* screen = this->screen()) {
        const QRect work = screen->availableGeometry();
        const QSize outer = frameGeometry().size();
        // For example, a 1920x1040 work area and a 231x150 frame put the window at (1689, 890).
        // The frame includes the title bar, so it is larger than the fixed 229x122 client size.
        move(work.width() - outer.width(), work.height() - outer.height());
    }
    BitBtn1->setFocus();
    Timer1.start();
    PlaySound();
}

void TFrmRecInfo::closeEvent(QCloseEvent* event)
{
    Timer1.stop();
    QWidget::closeEvent(event); // hidden, never destroyed
}

void TFrmRecInfo::PlaySound()
{
    playedSound_ = false;
    // With no audio output, or a sound in the error state, the chime is skipped and PlayedSound()
    // reports false.
    if (QMediaDevices::audioOutputs().isEmpty() || sound_->status() == QSoundEffect::Error) {
        return;
    }
    sound_->play(); // returns at once
    playedSound_ = true;
}

void ShowCaptureNotice(const QString& text)
{
    if (!FrmRecInfo) {
        FrmRecInfo = new TFrmRecInfo;
    }
    QString lines = text;
    // CR separators become newlines so the label breaks its lines.
    FrmRecInfo->RxLabel1->setText(lines.replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // A visible notice keeps its running timer, so it still closes five seconds after it was first
    // shown.
    if (FrmRecInfo->isVisible()) {
        FrmRecInfo->raise();
    } else {
        FrmRecInfo->show();
        FrmRecInfo->raise();
    }
    if (FrmRecList && FrmRecList->ComboTip->currentIndex() == 1) {
        FrmRecList->ComboTipClick();
    }
}
