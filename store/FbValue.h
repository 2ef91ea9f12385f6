#pragma once

#include <cstdint>
#include <string>
#include <variant>

// A date and time as a count of days from 30 December 1899 with the time of day as fraction;
// the database's DATE of SQL dialect 1 (a timestamp).
struct FbDateTime
{
    double Days = 0;
    bool operator==(const FbDateTime&) const = default;
};

// A value going to or coming from the database: null, an integer, a floating value, text in
// the connection's character set (Windows-1254), or a date and time.
using FbValue = std::variant<std::monostate, std::int64_t, double, std::string, FbDateTime>;

inline bool IsNull(const FbValue& value)
{
    return std::holds_alternative<std::monostate>(value);
}

// A value read as text: null is empty, numbers in decimal.
std::string AsText(const FbValue& value);
// A value read as a number: null and text that is no number are 0.
double AsNumber(const FbValue& value);
