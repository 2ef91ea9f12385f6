#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Follows the requests a browser sends one after another on one proxy connection, so that each
// is told apart: a header, then a body by Content-Length or chunked coding (none otherwise).
// Requests for the connection's endpoint pass; the first request that names another host or
// port, or that cannot be followed, stops everything from there on, so that it never reaches a
// host it does not name (the browser repeats it on a new connection).
class RequestBoundary
{
public:
    // host and port: the connection's endpoint; firstHeader: its first request's header, whose
    // body (if any) the next bytes are.
    RequestBoundary(std::string host, std::string port, std::string_view firstHeader);

    struct Pass
    {
        std::string Held;   // bytes of a header begun in earlier chunks, to send first
        std::size_t Prefix; // then this many leading bytes of the chunk
    };
    Pass Feed(std::string_view chunk);

    bool Stopped() const { return state_ == State::Stopped; }

    static constexpr std::size_t MaxHeader = 64 * 1024;

private:
    enum class State { Header, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Stopped };

    void StartBody(std::string_view header);
    bool SameEndpoint(std::string_view header) const;
    // Consumes a CR LF terminated line into line_; true when the line is complete.
    bool TakeLine(std::string_view chunk, std::size_t& i);

    std::string host_;
    std::string port_;
    State state_ = State::Header;
    std::string header_;
    std::string line_;
    std::uint64_t remaining_ = 0;
};
