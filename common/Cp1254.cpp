#include "common/Cp1254.h"

#include <array>

namespace {

// 0x80-0x9F; 0 marks a byte with no character, shown as U+FFFD.
constexpr std::array<char16_t, 32> High80 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};

// Bytes 0xA0-0xFF are Latin-1 but for the six Turkish letters.
char16_t TurkishOrLatin1(unsigned char byte)
{
    switch (byte) {
    case 0xD0: return 0x011E; // Ğ
    case 0xDD: return 0x0130; // İ
    case 0xDE: return 0x015E; // Ş
    case 0xF0: return 0x011F; // ğ
    case 0xFD: return 0x0131; // ı
    case 0xFE: return 0x015F; // ş
    default: return byte;
    }
}

char16_t ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0) {
        const char16_t c = High80[byte - 0x80];
        return c != 0 ? c : char16_t(0xFFFD);
    }
    return TurkishOrLatin1(byte);
}

} // namespace

QString FromCp1254(std::string_view bytes)
{
    QString text;
    text.resize(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[static_cast<qsizetype>(i)] = QChar(ToUnicode(static_cast<unsigned char>(bytes[i])));
    }
    return text;
}

std::string ToCp1254(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            bytes.push_back(static_cast<char>(c.unicode()));
            continue;
        }
        char byte = '?';
        for (int b = 0x80; b < 256; ++b) {
            if (ToUnicode(static_cast<unsigned char>(b)) == c.unicode() && c.unicode() != 0xFFFD) {
                byte = static_cast<char>(b);
                break;
            }
        }
        bytes.push_back(byte);
    }
    return bytes;
}
