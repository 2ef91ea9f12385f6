#include "capture/TurkishText.h"

unsigned char LastLeadByte = 0;

namespace {

// The converted byte, or -1 when the byte is removed.
int ConvertedByte(unsigned char byte)
{
    if (byte <= 0x1E) {
        return -1;
    }
    switch (byte) {
    case 0xC3:
    case 0xC4:
    case 0xC5:
        return -1;
    case 0x87:
        return 0xC7; // Ç
    case 0x96:
        return 0xD6; // Ö
    case 0x9C:
        return 0xDC; // Ü
    case 0x9E:
        return LastLeadByte == 0xC4 ? 0xD0 : 0xDE; // Ğ after C4, otherwise Ş
    case 0xB0:
        return 0xDD; // İ
    default:
        return byte;
    }
}

} // namespace

std::string ConvertTurkishChar(unsigned char byte)
{
    const int converted = ConvertedByte(byte);
    return converted < 0 ? std::string() : std::string(1, static_cast<char>(converted));
}

std::string ConvertTurkishText(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xC3 && byte <= 0xC5) {
            LastLeadByte = byte;
        }
        const int converted = ConvertedByte(byte);
        if (converted >= 0) {
            result.push_back(static_cast<char>(converted));
        }
    }
    return result;
}
