#include "proxy/HttpHeader.h"

#include "common/TextOps.h"

#include <QByteArray>
#include <cctype>

namespace {

// The position of the name of the header line "name:" (after its CR LF), or npos.
std::size_t FindHeaderLine(std::string_view header, std::string_view name)
{
    const auto end = header.find("\r\n\r\n");
    const std::string_view part = header.substr(0, end == std::string_view::npos ? header.size() : end + 2);
    for (auto at = part.find("\r\n"); at != std::string_view::npos; at = part.find("\r\n", at + 2)) {
        const std::string_view line = part.substr(at + 2);
        if (StartsWithNoCase(line, name) && line.size() > name.size() && line[name.size()] == ':') {
            return at + 2;
        }
    }
    return std::string_view::npos;
}

} // namespace

UrlParts SplitUrl(std::string_view url)
{
    UrlParts parts;
    if (url.empty()) {
        return parts;
    }
    std::string_view rest;
    if (url.starts_with("./") || url.starts_with("../")) {
        while (url.starts_with("../")) {
            url.remove_prefix(3);
        }
        if (url.starts_with("./")) {
            url.remove_prefix(2);
        }
        parts.Path = "/" + std::string(url);
        return parts;
    }
    if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
        parts.Proto = std::string(url.substr(0, scheme));
        rest = url.substr(scheme + 3);
    } else if (url.starts_with("/") || StartsWithNoCase(url, "http:")) {
        // Origin form and a scheme without authority name no host: nothing to connect to.
        parts.Proto = "http";
        return parts;
    } else if (StartsWithNoCase(url, "mailto:")) {
        parts.Proto = "mailto";
        rest = url.substr(url.find(':') + 1);
    } else {
        rest = url;
    }

    const auto pathStart = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, pathStart);
    if (pathStart != std::string_view::npos) {
        parts.Path = std::string(rest.substr(pathStart));
    }
    const auto c = authority.rfind(':');
    const auto a = authority.rfind('@');
    std::string_view userinfo;
    bool hasUserinfo = a != std::string_view::npos;
    if (c == std::string_view::npos && a == std::string_view::npos) {
        parts.Host = std::string(authority);
    } else if (c != std::string_view::npos && (a == std::string_view::npos || c > a)) {
        parts.Port = std::string(authority.substr(c + 1));
        const std::size_t hostStart = hasUserinfo ? a + 1 : 0;
        parts.Host = std::string(authority.substr(hostStart, c - hostStart));
        if (hasUserinfo) {
            userinfo = authority.substr(0, a);
        }
    } else {
        parts.Host = std::string(authority.substr(a + 1));
        userinfo = authority.substr(0, a);
    }
    if (hasUserinfo) {
        const auto colon = userinfo.find(':');
        if (colon != std::string_view::npos) {
            parts.User = std::string(userinfo.substr(0, colon));
            parts.Pass = std::string(userinfo.substr(colon + 1));
        } else {
            parts.User = std::string(userinfo);
        }
    }
    return parts;
}

std::string JoinUrl(const UrlParts& parts)
{
    std::string url = parts.Proto;
    if (url.ends_with(":")) {
        url += "//";
    } else if (!url.ends_with("/")) {
        url += "://";
    }
    if (!parts.User.empty()) {
        url += parts.User;
        if (!parts.Pass.empty()) {
            url += ":" + parts.Pass;
        }
        url += "@";
    }
    url += parts.Host;
    if (!parts.Port.empty() && parts.Port != "80") {
        url += ":" + parts.Port;
    }
    url += parts.Path;
    return url;
}

std::string ReadHeaderField(std::string_view header, std::string_view name)
{
    const auto at = FindHeaderLine(header, name);
    if (at == std::string_view::npos) {
        return {};
    }
    std::size_t start = at + name.size() + 1;
    while (start < header.size() && (header[start] == ' ' || header[start] == '\t')) {
        ++start;
    }
    const auto end = header.find("\r\n", start);
    return std::string(header.substr(start, end == std::string_view::npos ? header.npos : end - start));
}

void WriteHeaderField(std::string& header, std::string_view name, std::string_view value)
{
    const auto at = FindHeaderLine(header, name);
    if (at == std::string::npos) {
        InsertHeaderLine(header, std::string(name) + ": " + std::string(value));
        return;
    }
    const std::size_t colon = at + name.size();
    std::size_t valueStart = colon + 1;
    while (valueStart < header.size() && (header[valueStart] == ' ' || header[valueStart] == '\t')) {
        ++valueStart;
    }
    auto end = header.find("\r\n", valueStart);
    if (end == std::string::npos) {
        end = header.size();
    }
    header.replace(colon + 1, end - colon - 1, " " + std::string(value));
}

void InsertHeaderLine(std::string& header, std::string_view line)
{
    const auto end = header.find("\r\n\r\n");
    const std::string inserted = "\r\n" + std::string(line);
    if (end == std::string::npos) {
        header += inserted;
    } else {
        header.insert(end, inserted);
    }
}

std::string BasicCredentials(std::string_view user, std::string_view password)
{
    const std::string pair = std::string(user) + ":" + std::string(password);
    return "Basic " + QByteArray(pair.data(), static_cast<qsizetype>(pair.size())).toBase64().toStdString();
}
