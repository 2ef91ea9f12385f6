#pragma once

#include "shell/AviReader.h"

#include <QLabel>
#include <QTimer>

// The toolbar animation: plays frames StartFrame to StopFrame (from 1) of a silent AVI in a
// loop while Active.
class TAnimate : public QLabel
{
    Q_OBJECT

public:
    explicit TAnimate(QWidget* parent = nullptr);

    void SetFileName(const QString& fileName);
    void SetActive(bool active);
    bool Active() const { return timer_.isActive(); }
    int FrameCount() const { return static_cast<int>(avi_.Frames.size()); }
    int CurrentFrame() const { return current_ + 1; }

    int StartFrame = 1;
    int StopFrame = 13;

private:
    void ShowFrame(int index);

    AviFrames avi_;
    QTimer timer_;
    int current_ = 0;
};
