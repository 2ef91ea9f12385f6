#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Element and substring routines: a text is split into elements at a one-character delimiter
// (adjacent delimiters delimit empty elements); positions and element numbers count from 1.

std::size_t ElementCount(std::string_view text, char delimiter);       // 0 for an empty text
std::string ElementAt(std::string_view text, std::size_t n, char delimiter); // empty past the last
std::string FirstElement(std::string_view text, char delimiter);
std::string LastElement(std::string_view text, char delimiter);
std::string AfterElements(std::string_view text, std::size_t n, char delimiter); // after the n-th delimiter
std::string LeftChars(std::string_view text, std::size_t n);
std::string RightChars(std::string_view text, std::size_t n);
std::string AfterChars(std::string_view text, std::size_t n);
