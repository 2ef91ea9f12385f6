/*
 * Builds the bytes a test feeds the capture. RawDeflate compresses with zlib in raw mode.
 * FramedMessage wraps that body behind request headers and a single 0x01 byte, and FramedResponse
 * does the same behind a status line. Both go through RawDeflate.
 */
#include "support/Framing.h"

#include <stdexcept>
#include <zlib.h>

std::string RawDeflate(std::string_view data)
{
    z_stream stream{};
    // Negative window bits select raw deflate, with no zlib header or checksum, at level 9 and
    // memory level 8.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // deflateBound sizes the buffer for the worst case, so a single Z_FINISH call completes the
    // stream; total_out then trims the unused tail.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("deflate did not finish");
    }
    return out;
}

QByteArray FramedBody(std::string_view body, std::string_view headerLines)
{
    QByteArray chunk("POST /BEOS/servlet HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    chunk += QByteArray(headerLines.data(), static_cast<qsizetype>(headerLines.size()));
    chunk += "\r\n";
    chunk += '\x01';
    chunk += QByteArray(body.data(), static_cast<qsizetype>(body.size()));
    return chunk;
}

QByteArray FramedMessage(std::string_view message)
{
    const std::string body = RawDeflate(message);
    // A NUL run inside positions 5-11 of the body would be cut off as a prefix by the capture.
    for (std::size_t p = 5; p <= 11 && body.size() >= 11; ++p) {
        if (body[p - 1] == '\0') {
            throw std::runtime_error("test message compresses with a NUL at position 5-11");
        }
    }
    return FramedBody(body);
}

QByteArray FramedResponse(std::string_view message)
{
    const std::string body = RawDeflate(message);
    QByteArray chunk("HTTP/1.1 200 OK\r\nContent-Language: tr\r\nContent-Length: ");
    // Content-Length counts the framing byte as well, hence size + 1.
    chunk += QByteArray::number(static_cast<qsizetype>(body.size() + 1)) + "\r\n\r\n";
    chunk += '\x01';
    chunk += QByteArray(body.data(), static_cast<qsizetype>(body.size()));
    return chunk;
}
