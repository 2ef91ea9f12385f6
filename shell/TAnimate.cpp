/*
 * Plays the decoded AVI frames in a label. A timer advances the current frame and wraps from the
 * last frame to StartFrame; stopping shows the start frame again.
 */
#include "shell/TAnimate.h"

#include <QPixmap>

TAnimate::TAnimate(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    connect(&timer_, &QTimer::timeout, this, [this] {
        const int first = StartFrame - 1;
        // With StopFrame 13 and an 8-frame file, playback ends at index 7.
        const int last = std::min(StopFrame, FrameCount()) - 1;
        ShowFrame(current_ >= last || current_ < first ? first : current_ + 1);
    });
}

void TAnimate::SetFileName(const QString& fileName)
{
    avi_ = ReadAvi(fileName);
    // Milliseconds, never below 10.
    timer_.setInterval(std::max(10, avi_.MicrosecondsPerFrame / 1000));
    ShowFrame(StartFrame - 1);
}

void TAnimate::SetActive(bool active)
{
    if (active && FrameCount() > 0) {
        timer_.start();
    } else {
        timer_.stop();
        ShowFrame(StartFrame - 1);
    }
}

void TAnimate::ShowFrame(int index)
{
    if (index < 0 || index >= FrameCount()) {
        return;
    }
    current_ = index;
    setPixmap(QPixmap::fromImage(avi_.Frames[static_cast<std::size_t>(index)]));
}
