#pragma once

#include <QImage>
#include <QString>
#include <vector>

// The frames of a silent AVI file with uncompressed 24- or 32-bit frames (what the toolbar
// animation needs, no codec). Empty when the file is not such an AVI.
struct AviFrames
{
    std::vector<QImage> Frames;
    int MicrosecondsPerFrame = 100000;
};

AviFrames ReadAvi(const QString& fileName);
