#pragma once

#include <QByteArray>
#include <string>
#include <string_view>

// Raw DEFLATE (no header, no checksum) as the Bag-Kur page compresses its bodies.
std::string RawDeflate(std::string_view data);

// An HTTP message framed as the capture expects it: a request line, headerLines (each ending
// with CR LF), the empty line, one framing byte, then body.
QByteArray FramedBody(std::string_view body,
                      std::string_view headerLines = "Content-Language: tr\r\n");

// FramedBody of the raw DEFLATE form of message.
QByteArray FramedMessage(std::string_view message);

// The server's answer framed the same way: a status line, Content-Language, the empty line,
// one framing byte, then the raw DEFLATE form of message.
QByteArray FramedResponse(std::string_view message);
