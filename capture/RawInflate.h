#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Reads on from a source: up to size bytes into data; 0 at its end, below 0 on an error.
using ReadSome = std::function<std::int64_t(char* data, std::int64_t size)>;

// Inflates a raw DEFLATE stream (RFC 1951: no zlib or gzip header, no checksum) read from
// input. It ends after the block marked final; bytes after it are left unread. Corrupt data, or
// data that ends before the final block, gives no result.
std::optional<std::string> InflateRaw(const ReadSome& input);
