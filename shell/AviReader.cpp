/*
 * Decodes an uncompressed AVI into images. ReadAvi checks the RIFF header, then Walk steps through
 * the chunks recursively: it takes the frame interval from avih and the layout from strf into a
 * Format shared across the walk. Each later db/dc chunk is passed to ToImage while that Format is
 * usable.
 */
#include "shell/AviReader.h"

#include <QFile>
#include <cstring>

namespace {

// Little-endian read; bytes lying past the end give 0 instead of an out-of-range access.
quint32 U32(const QByteArray& data, qsizetype at)
{
    if (at + 4 > data.size()) {
        return 0;
    }
    return quint32(uchar(data[at])) | quint32(uchar(data[at + 1])) << 8 |
           quint32(uchar(data[at + 2])) << 16 | quint32(uchar(data[at + 3])) << 24;
}

quint16 U16(const QByteArray& data, qsizetype at)
{
    return at + 2 > data.size() ? 0 : quint16(uchar(data[at]) | uchar(data[at + 1]) << 8);
}

struct Format
{
    int Width = 0;
    int Height = 0; // positive: bottom-up rows
    int Bits = 0;
};

QImage ToImage(const QByteArray& data, qsizetype at, quint32 size, const Format& format)
{
    const int height = std::abs(format.Height);
    const int bytesPerPixel = format.Bits / 8;
    // Rows are padded to four bytes: 13 pixels at 24 bits take 39 bytes and are stored in 40.
    const int stride = (format.Width * bytesPerPixel + 3) / 4 * 4;
    // Computed in 64 bits so that width times height cannot wrap round and slip past the size
    // check.
    if (format.Width <= 0 || height <= 0 || quint64(stride) * height > size) {
        return {};
    }
    QImage image(format.Width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // A positive height stores the bottom row first, so output row 0 reads the last source
        // row.
        const int sourceRow = format.Height > 0 ? height - 1 - y : y;
        const auto* row = reinterpret_cast<const uchar*>(data.constData() + at + qsizetype(sourceRow) * stride);
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < format.Width; ++x) {
            const uchar* p = row + x * bytesPerPixel;
            target[x] = qRgb(p[2], p[1], p[0]);
        }
    }
    return image;
}

// Walks the chunks between begin and end, descending into LIST chunks.
void Walk(const QByteArray& data, qsizetype begin, qsizetype end, AviFrames& result, Format& format)
{
    qsizetype at = begin;
    while (at + 8 <= end) {
        const QByteArray id = data.mid(at, 4);
        const quint32 size = U32(data, at + 4);
        const qsizetype body = at + 8;
        // A chunk that overruns its parent ends this level of the walk, keeping the frames already
        // read.
        if (body + qsizetype(size) > end) {
            return;
        }
        if (id == "LIST") {
            Walk(data, body + 4, body + size, result, format);
        } else if (id == "avih" && size >= 4) {
            result.MicrosecondsPerFrame = int(U32(data, body));
        } else if (id == "strf" && size >= 40) {
            // strf is a bitmap header: width at 4, signed height at 8, bit count at 14,
            // compression at 16.
            format.Width = int(U32(data, body + 4));
            format.Height = int(qint32(U32(data, body + 8)));
            format.Bits = U16(data, body + 14);
            if (U32(data, body + 16) != 0 || (format.Bits != 24 && format.Bits != 32)) {
                format = {}; // compressed or paletted: not ours to play
            }
        } else if (id.size() == 4 && (id.endsWith("db") || id.endsWith("dc")) && format.Bits) {
            const QImage frame = ToImage(data, body, size, format);
            if (!frame.isNull()) {
                result.Frames.push_back(frame);
            }
        }
        // Bodies are padded to an even length, so a size of 5 moves on 8+5+1 bytes.
        at = body + size + (size % 2);
    }
}

} // namespace

AviFrames ReadAvi(const QString& fileName)
{
    AviFrames result;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return result;
    }
    const QByteArray data = file.readAll();
    if (data.left(4) != "RIFF" || data.mid(8, 4) != "AVI ") {
        return result;
    }
    Format format;
    Walk(data, 12, std::min<qsizetype>(data.size(), 8 + qsizetype(U32(data, 4))), result, format);
    // A missing or zero interval falls back to 100000 microseconds, ten frames a second.
    if (result.MicrosecondsPerFrame <= 0) {
        result.MicrosecondsPerFrame = 100000;
    }
    return result;
}
