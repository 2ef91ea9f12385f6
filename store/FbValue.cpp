/*
 * Converts a database value to text or to a number, choosing by which alternative the variant
 * holds; null and alternatives with no branch give empty text or 0.
 */
#include "store/FbValue.h"

#include <charconv>
#include <cstdio>

std::string AsText(const FbValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*integer);
    }
    char buffer[64];
    if (const auto* number = std::get_if<double>(&value)) {
        std::snprintf(buffer, sizeof buffer, "%.15g", *number);
        return buffer;
    }
    if (const auto* date = std::get_if<FbDateTime>(&value)) {
        // A date comes out as its day count, so noon on 31 December 1899 is written as 1.5.
        std::snprintf(buffer, sizeof buffer, "%.15g", date->Days);
        return buffer;
    }
    return {};
}

double AsNumber(const FbValue& value)
{
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        return static_cast<double>(*integer);
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return *number;
    }
    if (const auto* date = std::get_if<FbDateTime>(&value)) {
        return date->Days;
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        double result = 0;
        // On a parse failure from_chars leaves result at 0, and it stops at the first character
        // that does not fit, so "12abc" gives 12 while " 12" gives 0.
        std::from_chars(text->data(), text->data() + text->size(), result);
        return result;
    }
    return 0;
}
