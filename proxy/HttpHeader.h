#pragma once

#include <string>
#include <string_view>

// The parts of a request target (absolute URL or other forms).
struct UrlParts
{
    std::string Proto;
    std::string User;
    std::string Pass;
    std::string Host;
    std::string Port;
    std::string Path; // path and query
};

UrlParts SplitUrl(std::string_view url);
std::string JoinUrl(const UrlParts& parts);

// The value of a header line (name matched ignoring case, the colon right after it) within the
// header part of text (up to its first empty line); the request line never matches. Leading
// blanks are skipped; trailing ones stay. Empty when there is no such line.
std::string ReadHeaderField(std::string_view header, std::string_view name);

// Sets the value of that line, keeping the name as received, or adds "name: value" as the last
// header line.
void WriteHeaderField(std::string& header, std::string_view name, std::string_view value);

// Inserts "\r\n" + line just before the header's first empty line (the line becomes the last
// header line).
void InsertHeaderLine(std::string& header, std::string_view line);

// "Basic " and the Base64 of user ":" password.
std::string BasicCredentials(std::string_view user, std::string_view password);
