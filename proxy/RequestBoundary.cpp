/*
 * Tells the pipelined requests on one proxy connection apart by passing each received chunk
 * through a state machine. In the Header state, bytes are gathered up to the blank line and the
 * endpoint is checked. StartBody then chooses between a Content-Length body, a chunked body or no
 * body. Feed reports, for each chunk, any held header bytes and how many leading bytes of the
 * chunk may be forwarded. Once the state is Stopped, nothing more passes. The first request's
 * header comes in through the constructor, because its body bytes arrive first.
 */
#include "proxy/RequestBoundary.h"

#include "common/TextOps.h"
#include "proxy/HttpHeader.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>

namespace {

// Only spaces and tabs are trimmed.
std::string_view TrimSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

RequestBoundary::RequestBoundary(std::string host, std::string port, std::string_view firstHeader)
    : host_(std::move(host)), port_(std::move(port))
{
    StartBody(firstHeader);
}

void RequestBoundary::StartBody(std::string_view header)
{
    const std::string coding = ReadHeaderField(header, "Transfer-Encoding");
    // Chunked coding is checked before Content-Length, so a header that has both is followed as
    // chunked.
    if (ContainsNoCase(coding, "chunked")) {
        state_ = State::ChunkSize;
        line_.clear();
        return;
    }
    const std::string length = ReadHeaderField(header, "Content-Length");
    // With neither line there is no body, and the next bytes start the next header.
    if (length.empty()) {
        state_ = State::Header;
        return;
    }
    const std::string_view digits = TrimSpaces(length);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // An empty value, a sign, inner text such as "1 2" or "12abc", or a number past 64 bits stops
    // the connection. A value like " 12 " passes once trimmed.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        state_ = State::Stopped; // a body of unknown length cannot be followed
        return;
    }
    remaining_ = value;
    // A zero length goes straight back to Header.
    state_ = value > 0 ? State::Body : State::Header;
}

bool RequestBoundary::SameEndpoint(std::string_view header) const
{
    // Blank lines before the request line are skipped.
    while (header.starts_with("\r\n")) {
        header.remove_prefix(2);
    }
    const auto firstSpace = header.find(' ');
    if (firstSpace == std::string_view::npos) {
        return false;
    }
    const std::string_view method = header.substr(0, firstSpace);
    // A CONNECT request never counts as the same endpoint, so it always stops the connection.
    if (SameTextNoCase(method, "CONNECT")) {
        return false;
    }
    const auto targetEnd = header.find(' ', firstSpace + 1);
    // The target is empty when the request line has no second space.
    const std::string_view target = header.substr(
        firstSpace + 1, targetEnd == std::string_view::npos ? 0 : targetEnd - firstSpace - 1);
    UrlParts parts = SplitUrl(target);
    if (parts.Host.empty()) {
        // Origin form: the Host line names the endpoint.
        const std::string hostLine = std::string(TrimSpaces(ReadHeaderField(header, "Host")));
        // The split is at the last colon. "example:8080" gives host "example" and port "8080";
        // without a colon the whole line is the host and the port is empty.
        const auto colon = hostLine.rfind(':');
        parts.Host = hostLine.substr(0, colon);
        parts.Port = colon == std::string::npos ? std::string() : hostLine.substr(colon + 1);
    }
    if (parts.Port.empty()) {
        parts.Port = "80";
    }
    // The port is compared as text, so "080" does not match "80".
    return !parts.Host.empty() && SameTextNoCase(parts.Host, host_) && parts.Port == port_;
}

bool RequestBoundary::TakeLine(std::string_view chunk, std::size_t& i)
{
    while (i < chunk.size()) {
        const char c = chunk[i++];
        // Only CR LF ends a line; a lone LF stays in the line as data. Because line_ persists
        // between calls, a line split across chunks is joined.
        if (c == '\n' && line_.ends_with('\r')) {
            line_.pop_back();
            return true;
        }
        line_.push_back(c);
        if (line_.size() > MaxHeader) {
            state_ = State::Stopped;
            return false;
        }
    }
    return false;
}

RequestBoundary::Pass RequestBoundary::Feed(std::string_view chunk)
{
    Pass pass{{}, 0};
    std::size_t i = 0;
    while (i < chunk.size() && state_ != State::Stopped) {
        switch (state_) {
        case State::Header: {
            const std::size_t before = header_.size();
            // The search starts three bytes before the old end, so a "\r\n\r\n" split between
            // chunks is still found.
            const std::size_t searchFrom = before >= 3 ? before - 3 : 0;
            header_.append(chunk.substr(i));
            const auto end = header_.find("\r\n\r\n", searchFrom);
            if (end == std::string::npos) {
                if (header_.size() > MaxHeader) {
                    state_ = State::Stopped;
                }
                i = chunk.size();
                break;
            }
            const std::size_t headerEnd = end + 4;
            // Bytes after the blank line are cut off here; they are taken from the chunk again
            // through i.
            header_.resize(headerEnd);
            if (!SameEndpoint(header_)) {
                state_ = State::Stopped;
                break;
            }
            if (before > 0) {
                pass.Held = header_.substr(0, before); // began in an earlier chunk
            }
            // i moves past only the part of the header in this chunk. For example, with before=10,
            // an i of 0 and headerEnd=30, i becomes 20.
            i += headerEnd - before;
            // Prefix moves only after the endpoint check, so the header of a request for another
            // endpoint, and any incomplete header, is never passed on.
            pass.Prefix = i;
            StartBody(header_);
            header_.clear();
            break;
        }
        case State::Body:
        case State::ChunkData: {
            const auto take = static_cast<std::size_t>(
                std::min<std::uint64_t>(remaining_, chunk.size() - i));
            i += take;
            remaining_ -= take;
            pass.Prefix = i;
            if (remaining_ == 0) {
                // Chunk data must be followed by CR LF, which the ChunkEnd state checks.
                state_ = state_ == State::Body ? State::Header : State::ChunkEnd;
                line_.clear();
            }
            break;
        }
        case State::ChunkSize:
            if (TakeLine(chunk, i)) {
                // Chunk extensions after ';' are ignored and the size is parsed as hexadecimal, so
                // "1a;x=y" gives 26.
                const std::string_view size = TrimSpaces(std::string_view(line_).substr(0, line_.find(';')));
                std::uint64_t value = 0;
                const auto [end, error] =
                    std::from_chars(size.data(), size.data() + size.size(), value, 16);
                if (size.empty() || error != std::errc() || end != size.data() + size.size()) {
                    state_ = State::Stopped;
                    break;
                }
                remaining_ = value;
                // A zero size starts the trailer section.
                state_ = value > 0 ? State::ChunkData : State::Trailer;
                line_.clear();
            }
            // On a stop, Prefix stays where it was, so the bad line is not passed on.
            pass.Prefix = state_ == State::Stopped ? pass.Prefix : i;
            break;
        case State::ChunkEnd:
            if (TakeLine(chunk, i)) {
                if (!line_.empty()) {
                    state_ = State::Stopped;
                    break;
                }
                state_ = State::ChunkSize;
            }
            pass.Prefix = state_ == State::Stopped ? pass.Prefix : i;
            break;
        case State::Trailer:
            if (TakeLine(chunk, i)) {
                // Trailer lines are skipped until an empty line ends the request.
                state_ = line_.empty() ? State::Header : State::Trailer;
                line_.clear();
            }
            pass.Prefix = i;
            break;
        case State::Stopped:
            break;
        }
    }
    return pass;
}
