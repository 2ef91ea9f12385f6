#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

// Text from the network and the database is single-byte Windows-1254 text whose positions
// count from 1. These operations never fail: a range that lies partly or wholly outside the
// text simply touches the characters that exist.

// The characters at positions start .. start+count-1 that exist. A start before 1 is taken
// as 1 with the count unchanged; a start past the end gives an empty text.
std::string CopyText(std::string_view text, std::ptrdiff_t start, std::ptrdiff_t count);

// Removes the characters at positions start .. start+count-1 that exist. Nothing is removed
// when start lies before 1 or after the last character.
void DeleteText(std::string& text, std::ptrdiff_t start, std::ptrdiff_t count);

// The 1-based position of the first occurrence of what in text, 0 when there is none.
std::size_t PosText(std::string_view what, std::string_view text);

// The text without every character of code 32 or lower at both ends.
std::string_view TrimText(std::string_view text);

// The text with ASCII letters in upper case (names of parameters, columns and header fields).
std::string UpperAscii(std::string_view text);

// Whether two texts are equal, or text starts with prefix, ignoring the case of ASCII letters.
bool SameTextNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool ContainsNoCase(std::string_view text, std::string_view word);

// The text without every character of code 32 or lower at both ends (settings, TEMP).
QString TrimBlanksAndControls(const QString& text);
