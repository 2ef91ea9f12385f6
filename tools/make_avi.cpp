// Writes the toolbar animation "DodaVA.Avi": a silent RIFF AVI of 16 uncompressed frames
// (48 × 32 pixels, 24-bit DIB), a ring of dots with one bright dot going round.
//
//   make-avi OUTPUT.avi

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Little-endian, as RIFF requires: 0x1234 writes 34 then 12.
void Put16(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v)
{
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

void PutId(Bytes& out, const char* id)
{
    out.insert(out.end(), id, id + 4);
}

// A RIFF chunk: a four-character id, the 32-bit size of the data without padding, then the data.
// One zero byte is added when the size is odd, so the next chunk starts on an even offset.
Bytes Chunk(const char* id, const Bytes& data)
{
    Bytes out;
    PutId(out, id);
    Put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2) {
        out.push_back(0);
    }
    return out;
}

// A LIST chunk whose data begins with its type id, so its size counts those four bytes.
Bytes List(const char* type, const Bytes& data)
{
    Bytes body;
    PutId(body, type);
    body.insert(body.end(), data.begin(), data.end());
    return Chunk("LIST", body);
}

constexpr int Width = 48;
constexpr int Height = 32;
constexpr int Frames = 16;
// DIB rows are padded to a multiple of 4 bytes: 48 × 3 = 144 already is one, so Stride is 144 and
// a frame is 144 × 32 = 4608 bytes.
constexpr int Stride = (Width * 3 + 3) / 4 * 4;

Bytes Frame(int n)
{
    Bytes pixels(static_cast<std::size_t>(Stride * Height), 0);
    const auto plot = [&](int x, int y, int r, int g, int b) {
        if (x < 0 || y < 0 || x >= Width || y >= Height) {
            return;
        }
        const std::size_t at = static_cast<std::size_t>((Height - 1 - y) * Stride + x * 3); // bottom-up
        // DIB pixels store blue, green, red in that order.
        pixels[at] = static_cast<unsigned char>(b);
        pixels[at + 1] = static_cast<unsigned char>(g);
        pixels[at + 2] = static_cast<unsigned char>(r);
    };
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            plot(x, y, 236, 233, 216); // the toolbar's grey
        }
    }
    constexpr double pi = 3.14159265358979323846;
    // Eight dots lie on a circle of radius 11 around (24, 16), with dot 0 at (35, 16). Frame n
    // lights dot n % 8, so the 16 frames go round twice.
    for (int dot = 0; dot < 8; ++dot) {
        const double angle = 2 * pi * dot / 8;
        const int cx = Width / 2 + static_cast<int>(std::lround(11 * std::cos(angle)));
        const int cy = Height / 2 + static_cast<int>(std::lround(11 * std::sin(angle)));
        const bool bright = dot == (n % 8);
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                // dx² + dy² ≤ 5 keeps the 5 × 5 square without its four corners, 21 pixels per
                // dot.
                if (dx * dx + dy * dy <= 5) {
                    plot(cx + dx, cy + dy, bright ? 200 : 150, bright ? 0 : 150, bright ? 0 : 160);
                }
            }
        }
    }
    return pixels;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-avi OUTPUT.avi\n");
        return 2;
    }
    // 4608 bytes, as every frame is uncompressed and the same size.
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(Stride * Height);

    Bytes avih;
    Put32(avih, 100000); // microseconds per frame: 10 frames a second
    // Maximum bytes per second: one frame's 4608 bytes at 10 frames a second.
    Put32(avih, frameBytes * 10);
    Put32(avih, 0);
    Put32(avih, 0x10); // AVIF_HASINDEX
    Put32(avih, Frames);
    Put32(avih, 0);
    Put32(avih, 1); // streams
    Put32(avih, frameBytes);
    Put32(avih, Width);
    Put32(avih, Height);
    for (int i = 0; i < 4; ++i) {
        Put32(avih, 0);
    }

    Bytes strh;
    PutId(strh, "vids");
    PutId(strh, "DIB ");
    Put32(strh, 0);
    Put16(strh, 0);
    Put16(strh, 0);
    Put32(strh, 0);
    Put32(strh, 1);  // scale
    Put32(strh, 10); // rate: 10 frames a second
    Put32(strh, 0);
    Put32(strh, Frames);
    Put32(strh, frameBytes);
    // Quality -1 asks for the default; the rectangle after the sample size spans 0,0 to 48,32.
    Put32(strh, 0xFFFFFFFF);
    Put32(strh, 0);
    Put16(strh, 0);
    Put16(strh, 0);
    Put16(strh, Width);
    Put16(strh, Height);

    Bytes strf; // BITMAPINFOHEADER
    // The 40-byte header size; a positive height marks the bottom-up rows that Frame writes.
    Put32(strf, 40);
    Put32(strf, Width);
    Put32(strf, Height);
    Put16(strf, 1);
    Put16(strf, 24);
    Put32(strf, 0); // BI_RGB
    Put32(strf, frameBytes);
    Put32(strf, 0);
    Put32(strf, 0);
    Put32(strf, 0);
    Put32(strf, 0);

    Bytes strl = Chunk("strh", strh);
    const Bytes strfChunk = Chunk("strf", strf);
    strl.insert(strl.end(), strfChunk.begin(), strfChunk.end());
    Bytes hdrl = Chunk("avih", avih);
    const Bytes strlList = List("strl", strl);
    hdrl.insert(hdrl.end(), strlList.begin(), strlList.end());

    Bytes movi;
    Bytes idx1;
    // idx1 offsets count from the movi list's type id, so the first frame chunk is at 4, and each
    // step adds 8 + 4608 = 4616.
    std::uint32_t offset = 4;
    for (int n = 0; n < Frames; ++n) {
        const Bytes chunk = Chunk("00db", Frame(n));
        movi.insert(movi.end(), chunk.begin(), chunk.end());
        PutId(idx1, "00db");
        Put32(idx1, 0x10); // key frame
        Put32(idx1, offset);
        Put32(idx1, frameBytes);
        offset += static_cast<std::uint32_t>(chunk.size());
    }

    Bytes body;
    PutId(body, "AVI ");
    // RIFF order: the header list, the frames, then the index that AVIF_HASINDEX announces.
    for (const Bytes& part : {List("hdrl", hdrl), List("movi", movi), Chunk("idx1", idx1)}) {
        body.insert(body.end(), part.begin(), part.end());
    }
    const Bytes file = Chunk("RIFF", body);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size()) {
        std::fprintf(stderr, "make-avi: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fclose(out);
    return 0;
}
