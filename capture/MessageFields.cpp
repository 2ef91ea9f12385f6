#include "capture/MessageFields.h"

#include "common/LocaleSettings.h"
#include "common/TextOps.h"

#include <QDate>
#include <charconv>
#include <optional>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal integer: leading spaces, an optional sign, then digits and nothing else.
std::optional<int> ParseInteger(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !IsDigit(text.front())) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

MessageDate ParseMessageDate(std::string_view text)
{
    const auto year = ParseInteger(CopyText(text, 1, 4));
    const auto month = ParseInteger(CopyText(text, 5, 2));
    const auto day = ParseInteger(CopyText(text, 7, 2));
    if (!year || !month || !day || *year < 1 || *year > 9999) {
        return 0;
    }
    const QDate date(*year, *month, *day);
    if (!date.isValid()) {
        return 0;
    }
    static const qint64 dayZero = QDate(1899, 12, 30).toJulianDay();
    return static_cast<MessageDate>(date.toJulianDay() - dayZero);
}

double ParseNumberWith(std::string_view text, char decimalSeparator)
{
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    while (at(i) == ' ') {
        ++i;
    }
    std::string plain; // the number as from_chars reads it: point, no plus sign
    if (at(i) == '+' || at(i) == '-') {
        if (at(i) == '-') {
            plain.push_back('-');
        }
        ++i;
    }
    bool digits = false;
    bool separator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            digits = true;
            plain.push_back(c);
        } else if (c == decimalSeparator && !separator) {
            separator = true;
            plain.push_back('.');
        } else {
            break;
        }
    }
    if (!digits) {
        return 0.0;
    }
    if (at(i) == 'E' || at(i) == 'e') {
        plain.push_back('e');
        ++i;
        if (at(i) == '+' || at(i) == '-') {
            plain.push_back(text[i++]);
        }
        const std::size_t exponentStart = i;
        while (IsDigit(at(i))) {
            plain.push_back(text[i++]);
        }
        if (i == exponentStart) {
            return 0.0;
        }
    }
    while (at(i) == ' ') {
        ++i;
    }
    if (i != text.size()) {
        return 0.0;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size()) {
        return 0.0;
    }
    return value;
}

double ParseNumber(std::string_view text)
{
    return ParseNumberWith(text, DecimalSeparator());
}

double ParseAmount(std::string_view text)
{
    const char separator = DecimalSeparator();
    std::string_view trimmed = TrimText(text);
    std::string_view fraction;
    if (trimmed.size() > 3) {
        fraction = trimmed.substr(trimmed.size() - 2);
        trimmed.remove_suffix(2);
    }
    std::string number;
    for (const char c : trimmed) {
        if (IsDigit(c)) {
            number.push_back(c);
        } else if (c == ',' || c == '.') {
            number.push_back(separator);
        }
    }
    if (!fraction.empty()) {
        number.push_back(separator);
        number.append(fraction);
    }
    return ParseNumberWith(number, separator);
}

std::string TrimToWidth(std::string_view text, std::size_t n)
{
    return std::string(TrimText(text).substr(0, n));
}

bool IsDigitsOnly(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

void PadWithZeros(std::string& text, std::size_t n)
{
    if (text.size() < n) {
        text.append(n - text.size(), '0');
    }
}

void NormalizeCaptureBuffer(CaptureBuffer& buffer)
{
    const std::string text = buffer.Text();
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 31) {
            kept.push_back(c);
        }
    }
    buffer.SetText(kept);
}
