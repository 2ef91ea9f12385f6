#pragma once

#include "proxy/THxGenericProxy.h"
#include "proxy/THxProxyData.h"
#include "proxy/THxProxyStrings.h"

#include <string>

class THxHttpProxy;

// What OnClientHeaderAvailable sees of a plain request, and may change (all but Url).
struct THxProxyHeaderArgs
{
    std::string Url;
    std::string Header;
    std::string Proto;
    std::string User;
    std::string Pass;
    std::string Host;
    std::string Port;
    std::string Path;
    std::string HdrHost;
    bool IgnoreNextHopProxy = false;
    std::string ReturnContent;
};
using THxProxyHeaderEvent =
    std::function<void(THxHttpProxy& sender, THxProxyClient& client, THxProxyHeaderArgs& args)>;

// What OnTunnelRequest sees of a CONNECT request, and may change.
struct THxProxyTunnelArgs
{
    std::string Host;
    std::string Port;
    bool IgnoreNextHopProxy = false;
    std::string ReturnContent;
};
using THxProxyTunnelRequestEvent =
    std::function<void(THxHttpProxy& sender, THxProxyClient& client, THxProxyTunnelArgs& args)>;

enum THxProxyTypes : unsigned { ptHTTPEnabled = 1, ptTCPTunnelEnabled = 2 };

// The HTTP/1.x proxy: decides on the first request header of each connection whether the
// client may use the proxy, where the remote connection goes (the host the request names, or a
// next-hop proxy), how the header is rewritten (absolute form to origin form, Host line,
// credentials), which canned reply is sent instead; CONNECT opens a byte tunnel.
//
// A direct HTTP connection follows its requests: a later request for the same host and port
// goes on unchanged, but the first request that names another endpoint is not forwarded, nor
// anything after it; reading from the client stops, the remote's sending side is half-closed so
// that the server finishes and ends, and the browser repeats the request on a new connection.
class THxHttpProxy : public THxGenericProxy
{
    Q_OBJECT

public:
    explicit THxHttpProxy(QObject* parent = nullptr);
    ~THxHttpProxy() override;

    unsigned EnabledTypes = ptHTTPEnabled | ptTCPTunnelEnabled;
    THxProxyData NextHopHTTP{8080};
    THxProxyData NextHopTCPTunnel{8080};
    THxProxyStrings Response;
    THxProxyHeaderEvent OnClientHeaderAvailable;
    THxProxyTunnelRequestEvent OnTunnelRequest;

    // The first header may grow to this size before it is refused as a bad request.
    static constexpr qsizetype MaxFirstHeader = 64 * 1024;

protected:
    void ProcessClientData(THxProxyClient& client, const QByteArray& bytes) override;
    void HandleRemoteData(THxProxyClient& client) override;
    void HandleRemoteSessionConnected(THxProxyClient& client) override;

    virtual void ProcessHeader(THxProxyClient& client);
    // A plain request: rewrites header, names host and port, or fails (bad request).
    bool ProcessHTTPRequest(THxProxyClient& client, std::string& header, std::string& host,
                            std::string& port, std::string& reply);
    // A CONNECT request.
    virtual bool ProcessTunnelRequest(THxProxyClient& client, std::string& header,
                                      std::string& host, std::string& port, std::string& reply);

private:
    void AppendForRemote(THxProxyClient& client, const QByteArray& bytes);
    void SendClientBuffer(THxProxyClient& client);
    void RefuseOversizedHeader(THxProxyClient& client);
};
