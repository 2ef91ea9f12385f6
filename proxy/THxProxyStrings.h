#pragma once

#include <QByteArray>
#include <array>
#include <string>
#include <vector>

// The nine canned replies, each a list of lines sent with CR LF after every line (an empty last
// line gives the blank line that ends the header). No Content-Length: the reply ends with the
// connection.
class THxProxyStrings
{
public:
    enum Index {
        sHTTPClosed = 1,
        sHTTPBlocked,
        sHTTPBadRequest,
        sHTTPIPForbidden,
        sTCPTunnelEstablished,
        sTCPTunnelClosed,
        sTCPTunnelBlocked,
        sTCPTunnelBadRequest,
        sTCPTunnelIPForbidden,
    };

    THxProxyStrings();

    const std::vector<std::string>& Lines(Index index) const { return lines_.at(index - 1); }
    void SetLines(Index index, std::vector<std::string> lines) { lines_.at(index - 1) = std::move(lines); }
    QByteArray Text(Index index) const;

private:
    std::array<std::vector<std::string>, 9> lines_;
};
