/*
 * Builds the canned replies the proxy sends instead of forwarding a request, each stored as a list
 * of lines under its index. Plain HTTP replies are small HTML pages with a 1.1 status and
 * Connection: close, while tunnel replies are header-only 1.0 responses. Text joins the lines with
 * CRLF, so the empty line in each list becomes the blank line that ends the header.
 */
#include "proxy/THxProxyStrings.h"

namespace {

std::vector<std::string> HtmlReply(const char* status, const char* title, const char* heading,
                                   const char* text)
{
    std::vector<std::string> lines{status, "Connection: close", "Content-Type: text/html", "",
                                   "<HTML><HEAD>", std::string("<TITLE>") + title + "</TITLE>",
                                   "</HEAD><BODY>", heading};
    // The bad-request page passes no text, so its body holds only the heading.
    if (text) {
        lines.emplace_back(text);
    }
    lines.emplace_back("</BODY></HTML>");
    return lines;
}

} // namespace

THxProxyStrings::THxProxyStrings()
{
    SetLines(sHTTPClosed, HtmlReply("HTTP/1.1 403 Closed", "Closed", "<H1>Closed</H1>",
                                    "HTTP proxy is closed.<P>"));
    SetLines(sHTTPBlocked, HtmlReply("HTTP/1.1 403 Forbidden", "Blocked", "<H1>Blocked</H1>",
                                     "You are not allowed to access this URL.<P>"));
    SetLines(sHTTPBadRequest, HtmlReply("HTTP/1.1 400 Bad request", "Bad request",
                                        "<H1>Bad request</H1><P>", nullptr));
    SetLines(sHTTPIPForbidden,
             HtmlReply("HTTP/1.1 403 Forbidden", "Forbidden", "<H1>Forbidden</H1>",
                       "You are not allowed to access the proxy from this IP address<P>"));
    // The established reply has no Connection: close because the tunnel stays open after it.
    SetLines(sTCPTunnelEstablished, {"HTTP/1.0 200 Connection established", ""});
    SetLines(sTCPTunnelClosed, {"HTTP/1.0 403 Closed", "Connection: close", ""});
    SetLines(sTCPTunnelBlocked, {"HTTP/1.0 403 Forbidden", "Connection: close", ""});
    SetLines(sTCPTunnelBadRequest, {"HTTP/1.0 400 Bad request", "Connection: close", ""});
    SetLines(sTCPTunnelIPForbidden, {"HTTP/1.0 403 Forbidden", "Connection: close", ""});
}

QByteArray THxProxyStrings::Text(Index index) const
{
    QByteArray text;
    for (const std::string& line : Lines(index)) {
        text.append(line.data(), static_cast<qsizetype>(line.size()));
        // Every line gets CRLF, the last one included, so {"HTTP/1.0 200 Connection established",
        // ""} yields the line followed by "\r\n\r\n".
        text.append("\r\n");
    }
    return text;
}
