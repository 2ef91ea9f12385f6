#pragma once

#include <QIODevice>
#include <optional>
#include <string>

// Inflates a raw DEFLATE stream (RFC 1951: no zlib or gzip header, no checksum) read from the
// device's current position. It ends after the block marked final; bytes after it are left
// unread. Corrupt data, or data that ends before the final block, gives no result.
std::optional<std::string> InflateRaw(QIODevice& input);
