#pragma once

#include "capture/CaptureBuffer.h"

#include <string>
#include <string_view>

// A date as a count of days from 30 December 1899 (day 0); 0, and anything before day 1, means
// no date.
using MessageDate = int;

// YYYYMMDD as a date; 0 unless the first eight characters name a real Gregorian date with
// year 1-9999. Each part is a decimal integer that may have leading spaces and a sign.
MessageDate ParseMessageDate(std::string_view text);

// A plain decimal number with the locale's decimal separator: optional spaces, sign, digits
// with at most one separator, an optional exponent, optional trailing spaces. Anything else,
// and an empty text, gives 0.
double ParseNumber(std::string_view text);

// An amount with two implied decimals: longer than three characters, the last two are the
// fraction. "," and "." in the rest read as the separator, other characters (a sign among
// them) are dropped; anything unreadable gives 0. 000000000012345 is 123.45, 125 is 125.
double ParseAmount(std::string_view text);

// The text trimmed of characters of code 32 or lower at both ends, cut to n characters.
std::string TrimToWidth(std::string_view text, std::size_t n);

// True when the text is not empty and holds only the digits 0-9.
bool IsDigitsOnly(std::string_view text);

// Appends "0" until the text has n characters; never shortens it.
void PadWithZeros(std::string& text, std::size_t n);

// Keeps every character of code 31 or higher and drops codes 0-30 (line breaks among them),
// so that the buffer holds a single line.
void NormalizeCaptureBuffer(CaptureBuffer& buffer);

// ParseNumber with an explicit decimal separator.
double ParseNumberWith(std::string_view text, char decimalSeparator);
