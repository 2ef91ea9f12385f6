// Writes the notice's chime: an uncompressed PCM wave, 2 channels, 22,050 samples per second,
// 16 bits, 55,684 bytes of sample data (0.63 s): two soft bell tones, the second a fifth above.
//
//   make-chime OUTPUT.wav

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void Put16(std::vector<unsigned char>& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-chime OUTPUT.wav\n");
        return 2;
    }
    constexpr std::uint32_t rate = 22050;
    constexpr std::uint16_t channels = 2;
    constexpr std::uint16_t bits = 16;
    constexpr std::uint32_t dataBytes = 55684;
    // Four bytes per stereo 16-bit frame, so 55,684 bytes give 13,921 frames, about 0.63 s.
    constexpr std::uint32_t frames = dataBytes / (channels * bits / 8);
    constexpr double pi = 3.14159265358979323846;

    std::vector<unsigned char> wav;
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after this field: 36 header bytes plus the data.
    Put32(wav, 36 + dataBytes);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(wav, 16);
    Put16(wav, 1); // PCM
    Put16(wav, channels);
    Put32(wav, rate);
    // Byte rate 22,050 × 2 × 2 = 88,200, and block align 4.
    Put32(wav, rate * channels * bits / 8);
    Put16(wav, channels * bits / 8);
    Put16(wav, bits);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    Put32(wav, dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // An 880 Hz tone decays by e^(-6t); the second tone, 1318.5 Hz, starts 0.18 s in and
        // decays a little faster.
        const double first = std::sin(2 * pi * 880.0 * t) * std::exp(-6.0 * t);
        const double second = t > 0.18 ? std::sin(2 * pi * 1318.5 * (t - 0.18)) * std::exp(-7.0 * (t - 0.18)) : 0.0;
        // The fade falls linearly over the last 400 frames; 200 frames before the end, it scales
        // by 0.5.
        const double fade = std::min(1.0, (frames - i) / 400.0); // no click at the end
        // When both tones peak together, the amplitude reaches 9000 × 1.8 = 16,200, still inside
        // the int16 range.
        const auto sample = static_cast<std::int16_t>(9000.0 * (first + 0.8 * second) * fade);
        // The same sample goes to both channels, left then right, as one interleaved frame.
        Put16(wav, static_cast<std::uint16_t>(sample)); // left
        Put16(wav, static_cast<std::uint16_t>(sample)); // right
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file || std::fwrite(wav.data(), 1, wav.size(), file) != wav.size()) {
        std::fprintf(stderr, "make-chime: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fclose(file);
    return 0;
}
