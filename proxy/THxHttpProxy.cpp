/*
 * Turns the first request header of each client connection into a decision and a remote
 * connection, then relays bytes both ways. Client bytes collect in ClientBuffer until the header's
 * blank line arrives. ProcessHeader then chooses tunnel or plain handling, applies the address
 * filter, the enabled types and the event handlers, and either rewrites the header and starts the
 * remote connection or stores a canned reply in ReplyText. SendClientBuffer forwards the buffer
 * once the remote is connected, or sends the reply and closes the client when there is no remote
 * socket. Remote data reaches the client after the remote-data event has seen it.
 */
#include "proxy/THxHttpProxy.h"

#include "common/TextOps.h"
#include "proxy/HttpHeader.h"
#include "proxy/HxString.h"
#include "proxy/SocketShutdown.h"


namespace {

// The length is passed explicitly, so zero bytes inside the data are copied too.
std::string ToStd(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QByteArray ToBytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Only the text before the first space counts, compared ignoring case, so "connect host:443
// HTTP/1.1" also opens a tunnel.
bool IsConnect(std::string_view header)
{
    return SameTextNoCase(FirstElement(header, ' '), "CONNECT");
}

} // namespace

THxHttpProxy::THxHttpProxy(QObject* parent) : THxGenericProxy(parent)
{
    SetPort(8080);
}

THxHttpProxy::~THxHttpProxy()
{
    Guarded([this] { CloseSocketServer(); });
}

void THxHttpProxy::ProcessClientData(THxProxyClient& client, const QByteArray& bytes)
{
    // The header is processed only once "\r\n\r\n" appears somewhere in the buffer, so a header
    // split over several reads waits for the rest.
    if (!client.HeaderProcessed) {
        client.ClientBuffer += bytes;
        if (!client.ClientBuffer.contains("\r\n\r\n")) {
            // Without a blank line the buffer may grow to MaxFirstHeader (64 KiB); past that the
            // client gets a bad-request reply instead of being buffered without limit.
            if (client.ClientBuffer.size() > MaxFirstHeader) {
                RefuseOversizedHeader(client);
            }
            return;
        }
        ProcessHeader(client);
    } else {
        AppendForRemote(client, bytes);
    }
    // Runs after both branches: after ProcessHeader it sends the rewritten header or the canned
    // reply, and later it forwards newly appended bytes.
    SendClientBuffer(client);
}

void THxHttpProxy::AppendForRemote(THxProxyClient& client, const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        return;
    }
    // Before a remote socket exists, or when no Boundary was set (tunnels and next-hop
    // connections), bytes are queued unchanged.
    if (!client.Boundary || !client.RemoteSocket) {
        client.ClientBuffer += bytes;
        return;
    }
    // Once stopped, new client bytes are dropped, because they belong to the request for another
    // endpoint or to requests after it.
    if (client.Boundary->Stopped()) {
        return;
    }
    const RequestBoundary::Pass pass = client.Boundary->Feed(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // The held bytes are queued before the first Prefix bytes of this chunk, so the stream keeps
    // its order.
    client.ClientBuffer += ToBytes(pass.Held);
    client.ClientBuffer += bytes.left(static_cast<qsizetype>(pass.Prefix));
    if (client.Boundary->Stopped()) {
        // A request for another endpoint: it and all after it stay here.
        client.ClientReadingStopped = true;
        FireDebugLog(QStringLiteral("Request for another host on a kept-alive connection to %1; "
                                    "ending the connection")
                         .arg(client.RemoteHost));
        CloseRemoteSending(client);
    }
}

void THxHttpProxy::SendClientBuffer(THxProxyClient& client)
{
    // Nothing is sent before the header decision, and an empty buffer means there is nothing to
    // send.
    if (!client.HeaderProcessed || client.ClientBuffer.isEmpty()) {
        return;
    }
    // No remote socket means the header was refused: the canned reply goes to the client instead
    // of the buffer, and the buffer is then discarded.
    if (!client.RemoteSocket) {
        SendData(&client.Socket(), client.ReplyText);
        CloseClient(client);
        client.ClientBuffer.clear();
    } else if (client.RemoteSocket->state() == QAbstractSocket::ConnectedState) {
        SendData(client.RemoteSocket, client.ClientBuffer);
        client.ClientBuffer.clear();
        // The pending half-close happens only when nothing is left queued to write; otherwise
        // RemoteCloseAfterSend stays set.
        if (client.RemoteCloseAfterSend && client.RemoteSocket->bytesToWrite() == 0) {
            client.RemoteCloseAfterSend = false;
            ShutdownSending(*client.RemoteSocket);
        }
    }
}

void THxHttpProxy::RefuseOversizedHeader(THxProxyClient& client)
{
    // The first 16 bytes are enough to see the CONNECT method and choose which form of bad-request
    // reply to send.
    const bool tunnel = IsConnect(ToStd(client.ClientBuffer.left(16)));
    client.SetProxyType(tunnel ? THxProxyType::ptTCPTunnel : THxProxyType::ptHTTP);
    client.DestroyRemoteSocket();
    client.ReplyText = Response.Text(tunnel ? THxProxyStrings::sTCPTunnelBadRequest
                                            : THxProxyStrings::sHTTPBadRequest);
    // With HeaderProcessed set and no remote socket, SendClientBuffer sends ReplyText and closes
    // the client. The buffer is non-empty here because it passed MaxFirstHeader.
    client.HeaderProcessed = true;
    FireDebugLog(QStringLiteral("Request header from %1 longer than %2 bytes; refused")
                     .arg(client.PeerAddress())
                     .arg(MaxFirstHeader));
    SendClientBuffer(client);
}

void THxHttpProxy::ProcessHeader(THxProxyClient& client)
{
    std::string reply;
    // header holds the whole buffer, meaning the header plus any body bytes already received, and
    // the handlers rewrite it; original keeps the received form so the body can be found.
    std::string header = ToStd(client.ClientBuffer);
    const std::string original = header;
    std::string host;
    std::string port;
    // The filter is checked before the enabled types, so a forbidden address gets the IP-forbidden
    // reply even when that type is disabled.
    const bool allowed = Filter().IsAllowed(client.PeerAddress());

    if (IsConnect(header)) {
        client.SetProxyType(THxProxyType::ptTCPTunnel);
        if (!allowed) {
            reply = ToStd(Response.Text(THxProxyStrings::sTCPTunnelIPForbidden));
        } else if (!(EnabledTypes & ptTCPTunnelEnabled)) {
            reply = ToStd(Response.Text(THxProxyStrings::sTCPTunnelClosed));
        } else if (!ProcessTunnelRequest(client, header, host, port, reply)) {
            reply = ToStd(Response.Text(THxProxyStrings::sTCPTunnelBadRequest));
        }
    } else {
        client.SetProxyType(THxProxyType::ptHTTP);
        if (!allowed) {
            reply = ToStd(Response.Text(THxProxyStrings::sHTTPIPForbidden));
        } else if (!(EnabledTypes & ptHTTPEnabled)) {
            reply = ToStd(Response.Text(THxProxyStrings::sHTTPClosed));
        } else if (!ProcessHTTPRequest(client, header, host, port, reply)) {
            reply = ToStd(Response.Text(THxProxyStrings::sHTTPBadRequest));
        }
    }

    // An empty reply means the request is accepted: no handler set ReturnContent and no parse
    // failure set a bad-request reply.
    if (reply.empty()) {
        client.CreateRemoteSocket();
        client.ClientBuffer = ToBytes(header);
        if (client.ProxyType == THxProxyType::ptHTTP && !client.ViaNextHop) {
            // Follow the requests from here on; the first one's body is what comes next.
            const std::size_t end = original.find("\r\n\r\n") + 4;
            const std::string_view rest = std::string_view(original).substr(end);
            // Boundary tracking starts only if the rewritten header still ends with the received
            // body bytes; otherwise the whole rewritten buffer goes on untracked.
            if (std::string_view(header).ends_with(rest)) {
                client.Boundary.emplace(host, port, std::string_view(original).substr(0, end));
                // The body bytes are cut off and fed back through AppendForRemote, so Boundary
                // counts the first request's body like any later bytes.
                client.ClientBuffer.chop(static_cast<qsizetype>(rest.size()));
                client.HeaderProcessed = true;
                AppendForRemote(client, ToBytes(std::string(rest)));
            }
        }
        client.HeaderProcessed = true;
        // host and port name the next hop when one was chosen, otherwise the endpoint the request
        // names.
        StartRemote(client, QString::fromStdString(host), QString::fromStdString(port));
    } else {
        client.DestroyRemoteSocket();
        client.ReplyText = ToBytes(reply);
        client.HeaderProcessed = true;
    }
}

bool THxHttpProxy::ProcessHTTPRequest(THxProxyClient& client, std::string& header,
                                      std::string& host, std::string& port, std::string& reply)
{
    const auto firstSpace = header.find(' ');
    if (firstSpace == std::string::npos) {
        return false;
    }
    const std::string method = header.substr(0, firstSpace);
    std::size_t targetStart = firstSpace + 1;
    while (targetStart < header.size() && static_cast<unsigned char>(header[targetStart]) <= 32) {
        ++targetStart;
    }
    const auto targetEnd = header.find(' ', targetStart);
    // The target ends at the next space, so a request line without a version is a bad request.
    if (targetEnd == std::string::npos) {
        return false;
    }
    const std::size_t targetLength = targetEnd - targetStart;

    THxProxyHeaderArgs args;
    args.Url = header.substr(targetStart, targetLength);
    UrlParts parts = SplitUrl(args.Url);
    if (parts.Port.empty()) {
        parts.Port = "80";
    }
    args.Header = header;
    args.Proto = parts.Proto;
    args.User = parts.User;
    args.Pass = parts.Pass;
    args.Host = parts.Host;
    args.Port = parts.Port;
    args.Path = parts.Path;
    args.HdrHost = ReadHeaderField(header, "Host");
    if (OnClientHeaderAvailable) {
        OnClientHeaderAvailable(*this, client, args);
    }
    // From here on only args is read, so the handler's changes to the header, host, port and reply
    // take effect.
    header = args.Header;
    reply = args.ReturnContent;
    const UrlParts target{args.Proto, args.User, args.Pass, args.Host, args.Port, args.Path};
    host = args.Host;
    port = args.Port;

    // Through a next hop the target stays absolute, rebuilt from the possibly changed parts, and
    // the connection goes to the next hop's address and port.
    if (!NextHopHTTP.Address().empty() && !args.IgnoreNextHopProxy && reply.empty()) {
        header.replace(targetStart, targetLength, JoinUrl(target));
        if (!NextHopHTTP.Username().empty()) {
            InsertHeaderLine(header, "Proxy-Authorization: " +
                                         BasicCredentials(NextHopHTTP.Username(), NextHopHTTP.Password()));
        }
        WriteHeaderField(header, "Host", args.HdrHost);
        port = std::to_string(NextHopHTTP.Port());
        host = NextHopHTTP.Address();
        client.ViaNextHop = true;
        return true;
    }

    const bool options = SameTextNoCase(method, "OPTIONS");
    // An OPTIONS target whose host came out as * names no endpoint to connect to, so it is treated
    // as a bad request.
    if (options && host == "*") {
        return false;
    }
    std::string path = args.Path;
    // Origin form needs a leading slash: an empty path becomes "/" and "?q=1" becomes "/?q=1".
    if (path.empty() || path.starts_with('?')) {
        path.insert(0, "/");
    }
    header.replace(targetStart, targetLength, options ? std::string("*") : path);
    WriteHeaderField(header, "Host", args.HdrHost);
    if (!args.User.empty()) {
        InsertHeaderLine(header, "Authorization: " + BasicCredentials(args.User, args.Pass));
    }
    client.ViaNextHop = false;
    return true;
}

bool THxHttpProxy::ProcessTunnelRequest(THxProxyClient& client, std::string& header,
                                        std::string& host, std::string& port, std::string& reply)
{
    const std::string line = FirstElement(header, '\r');
    // The request line needs exactly three space-separated parts and the target exactly one colon,
    // so a target with more colons is refused.
    if (ElementCount(line, ' ') != 3) {
        return false;
    }
    const std::string target = ElementAt(line, 2, ' ');
    if (ElementCount(target, ':') != 2) {
        return false;
    }
    THxProxyTunnelArgs args;
    args.Host = ElementAt(target, 1, ':');
    args.Port = ElementAt(target, 2, ':');
    if (OnTunnelRequest) {
        OnTunnelRequest(*this, client, args);
    }
    host = args.Host;
    port = args.Port;
    reply = args.ReturnContent;

    // Through a next hop the CONNECT line is rebuilt with the possibly changed host and port and
    // sent on; HandleRemoteData later forwards the next hop's reply header.
    if (!NextHopTCPTunnel.Address().empty() && !args.IgnoreNextHopProxy && reply.empty()) {
        header = FirstElement(header, ' ') + " " + host + ":" + port + " " +
                 AfterElements(header, 2, ' ');
        if (!NextHopTCPTunnel.Username().empty()) {
            InsertHeaderLine(header, "Proxy-Authorization: " +
                                         BasicCredentials(NextHopTCPTunnel.Username(),
                                                          NextHopTCPTunnel.Password()));
        }
        port = std::to_string(NextHopTCPTunnel.Port());
        host = NextHopTCPTunnel.Address();
        client.ViaNextHop = true;
    } else {
        // In a direct tunnel the CONNECT header itself is dropped, and only bytes after its blank
        // line go to the remote, such as data the client sent right behind the header.
        header = AfterChars(header, header.find("\r\n\r\n") + 4);
        client.ViaNextHop = false;
    }
    return true;
}

void THxHttpProxy::HandleRemoteSessionConnected(THxProxyClient& client)
{
    // Only a direct tunnel gets the established reply from here; through a next hop that reply
    // comes from the next hop.
    if (client.ProxyType == THxProxyType::ptTCPTunnel && !client.ViaNextHop) {
        SendData(&client.Socket(), Response.Text(THxProxyStrings::sTCPTunnelEstablished));
        client.TunnelEstablished = true;
    }
    QByteArray waiting;
    // Client bytes that arrived during the connect are read now, unless reading was stopped or
    // paused. ProcessClientData runs even with nothing read, so the buffered header goes out.
    if (!client.ClientReadingStopped && !client.ClientReadingPaused) {
        waiting = client.Socket().readAll();
    }
    ProcessClientData(client, waiting);
}

void THxHttpProxy::HandleRemoteData(THxProxyClient& client)
{
    QTcpSocket* remote = client.RemoteSocket;
    if (!remote || client.Disconnected || !RemoteMayBeRead(client)) {
        return;
    }
    const BusyScope busy(*this, client);
    QByteArray data = remote->readAll();
    if (data.isEmpty()) {
        return;
    }
    // Through a next hop, the CONNECT reply header is first collected whole and passed to the
    // client; bytes after its blank line continue as tunnel data.
    if (client.ProxyType == THxProxyType::ptTCPTunnel && client.ViaNextHop &&
        !client.TunnelEstablished) {
        client.RemoteHeaderBuffer += data;
        const qsizetype p = client.RemoteHeaderBuffer.indexOf("\r\n\r\n");
        if (p < 0) {
            return;
        }
        SendData(&client.Socket(), client.RemoteHeaderBuffer.left(p + 4));
        data = client.RemoteHeaderBuffer.mid(p + 4);
        client.RemoteHeaderBuffer.clear();
        client.TunnelEstablished = true;
    }
    Guarded([&] { FireRemoteDataAvailable(client, data); });
    if (client.Disconnected) {
        return; // the handler ran a modal loop in which the connection ended
    }
    if (client.Socket().state() == QAbstractSocket::ConnectedState) {
        SendData(&client.Socket(), data);
    } else {
        // When the client is no longer connected the remote's data is dropped and the proxy stops
        // sending to the remote.
        ShutdownSending(*remote);
    }
}
