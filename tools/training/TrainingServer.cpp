/*
 * Answers HTTP requests on a local TCP port. Each connection's bytes are buffered until one whole
 * request (header plus Content-Length body) is present, and Serve then routes it by path. The page
 * path returns the static Page text. The servlet path drops a one-byte frame, inflates the raw
 * DEFLATE body and hands the text to Answer, which reads the page's fixed 1-based positions and
 * builds a fixed-width reply from the drug and patient tables. The reply goes back deflated behind
 * the same framing byte, and percent-encoded in an X-Bagkur-Answer header, possibly delayed or
 * split; NextIslemNo and Answered count across all requests.
 */
#include "TrainingServer.h"

#include <QDate>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <map>
#include <zlib.h>

namespace {

struct Drug
{
    const char* Name;
    long Kurus; // unit price in kuruş
};

// A small drug list (barcode → name, price) and patient registry (Bağ-Kur no → name).
const std::map<std::string, Drug> Drugs{
    {"8699536090115", {"PAROL 500 MG 20 TB", 1250}},
    {"8699514010041", {"AUGMENTIN BID 1000", 4599}},
    {"8699546090025", {"MAJEZIK 100 MG 15", 990}},
    {"8699043150014", {"ARVELES 25 MG 20", 2375}},
    {"8699532270016", {"NUROFEN 400 MG", 1875}},
    {"8680199010017", {"ENJEKTOR 5 CC", 150}},
};
// Upper-case Turkish in Windows-1254; sent in UTF-8 as the real server does.
const std::map<std::string, std::pair<const char*, const char*>> Patients{
    {"1234567890", {"\xDE\xDCKR\xDC", "\xC7" "A\xD0LAR"}}, // ŞÜKRÜ ÇAĞLAR
    {"1111111111", {"AY\xDE" "E", "Y\xDDLMAZ"}},            // AYŞE YİLMAZ
};

// Rewrites the six listed single bytes as two-byte UTF-8 sequences and copies every other byte
// unchanged, so the text grows by one byte per listed letter.
std::string Utf8Capitals(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (static_cast<unsigned char>(c)) {
        case 0xC7: out += "\xC3\x87"; break;
        case 0xD6: out += "\xC3\x96"; break;
        case 0xDC: out += "\xC3\x9C"; break;
        case 0xD0: out += "\xC4\x9E"; break;
        case 0xDE: out += "\xC5\x9E"; break;
        case 0xDD: out += "\xC4\xB0"; break;
        default: out += c;
        }
    }
    return out;
}

// Positions are 1-based as in the message layout, e.g. Field("ABCDEF", 2, 3) is "BCD". A start
// past the end gives an empty string, and pos 0 also does because pos - 1 wraps around. substr
// clips a length that runs past the end.
std::string Field(const std::string& text, std::size_t pos, std::size_t len)
{
    return pos - 1 < text.size() ? text.substr(pos - 1, len) : std::string();
}

// Cuts to width first and then fills, so the result is always exactly width characters, e.g.
// Padded("42", 5, '0', true) is "00042".
std::string Padded(std::string value, std::size_t width, char fill = ' ', bool right = false)
{
    value = value.substr(0, width);
    const std::string pad(width - value.size(), fill);
    return right ? pad + value : value + pad;
}

// Amounts are whole kuruş written as right-aligned digits, e.g. Amount(1250, 11) is "00000001250"
// and the page divides by 100 to show 12.50.
std::string Amount(long kurus, std::size_t width)
{
    return Padded(std::to_string(kurus), width, '0', true);
}

// Writes value starting at the 1-based position pos, first growing text with spaces when value
// would run past its end.
void Put(std::string& text, std::size_t pos, const std::string& value)
{
    if (text.size() < pos - 1 + value.size()) {
        text.resize(pos - 1 + value.size(), ' ');
    }
    text.replace(pos - 1, value.size(), value);
}

// Strips only spaces; an all-space or empty string gives an empty result.
std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    const auto e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string Inflate(const QByteArray& body)
{
    // Negative window bits select raw DEFLATE with no zlib header, which matches the stored block
    // the page builds. The output buffer is a fixed 64 KiB and inflate runs once with Z_FINISH, so
    // any stream that does not end inside that buffer, or is not valid DEFLATE, yields an empty
    // string.
    z_stream z{};
    inflateInit2(&z, -MAX_WBITS);
    std::string out(64 * 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    z.avail_in = static_cast<uInt>(body.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : std::string();
}

QByteArray Deflate(const std::string& text)
{
    z_stream z{};
    // Raw DEFLATE again, so the reply has the same shape as the request body. The buffer is sized
    // by deflateBound so the single Z_FINISH call completes.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(text.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

} // namespace

TrainingServer::TrainingServer(QObject* parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Each connection gets its own heap buffer, which is freed when the socket object is
            // destroyed.
            auto* buffer = new QByteArray;
            connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                // Loops so that several requests arriving in one read are all served. It returns
                // as soon as the header or the body is still incomplete, and keeps the partial
                // bytes for the next readyRead.
                for (;;) {
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0) {
                        return;
                    }
                    const QByteArray header = buffer->left(end + 4);
                    qsizetype length = 0;
                    for (const QByteArray& line : header.split('\n')) {
                        // Matches the header name case-insensitively; with no Content-Length the
                        // body is taken as 0 bytes.
                        if (line.toLower().startsWith("content-length:")) {
                            length = line.mid(15).trimmed().toLongLong();
                        }
                    }
                    if (buffer->size() < end + 4 + length) {
                        return;
                    }
                    const QByteArray body = buffer->mid(end + 4, length);
                    // The consumed request is removed before serving, so the next pass starts at
                    // the following request.
                    buffer->remove(0, end + 4 + length);
                    Serve(*socket, header, body);
                }
            });
        }
    });
}

bool TrainingServer::Listen(quint16 port)
{
    // Binds to the loopback address only.
    return server_.listen(QHostAddress::LocalHost, port);
}

void TrainingServer::Close()
{
    server_.close();
    // Sockets returned by nextPendingConnection are children of the QTcpServer, so this finds
    // every open connection.
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) {
        socket->abort();
    }
}

std::string TrainingServer::Answer(const std::string& message, bool zeroNet)
{
    // Both markers are searched anywhere in the message. A cancellation is checked first and wins
    // when both appear.
    const std::size_t request = message.find("JP002208");
    const std::size_t cancel = message.find("JP002226");
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    if (cancel != std::string::npos) {
        // Cancellation: "26I", the date and the cancelled İşlem No at the end.
        const std::string islemNo = Padded(Field(message.substr(cancel), 21, 6), 6, '0', true);
        std::string text(60, ' ');
        Put(text, 1, "JP000046");
        Put(text, 9, "26I");
        // 60 header places plus the 8-digit date plus 6 digits make 74 characters, and the page
        // reads the number back as the last six.
        return text + today + islemNo;
    }
    if (request == std::string::npos || message.find("32I") == std::string::npos) {
        return {};
    }
    const std::string m = message.substr(request);
    const std::string bagKurNo = Field(m, 61, 10);
    const auto patient = Patients.find(Trim(bagKurNo));
    const std::string first = patient != Patients.end() ? patient->second.first : "MISAF\xDDR";
    const std::string last = patient != Patients.end() ? patient->second.second : "HASTA";

    long total = 0;
    std::string records;
    // Lines start at 198, just after the page's 197-character fixed part. Each one is 52
    // characters (13 barcode, three 3-digit quantities, 30 spaces), and the loop needs at least 22
    // characters left from at.
    for (std::size_t at = 198; at + 22 <= m.size() + 1; at += 52) {
        const std::string barcode = Field(m, at, 13);
        // The page appends today's date after the last line, so a barcode slot that starts with a
        // valid yyyyMMdd marks the end.
        if (QDate::fromString(QString::fromStdString(barcode.substr(0, 8)), QStringLiteral("yyyyMMdd"))
                .isValid()) {
            break; // the line list ends where a date begins
        }
        if (barcode.find_first_not_of('0') == std::string::npos) {
            continue; // an empty slot has no line, so it gets no record either
        }
        // Only the first quantity counts toward the price, e.g. a 1250-kuruş drug with quantity 2
        // adds 2500 to total.
        const long quantity = std::atol(Field(m, at + 13, 3).c_str());
        const auto drug = Drugs.find(barcode);
        // Each record is 83 characters: quantities at 1, 4 and 7, the name at 14 (20 places) and
        // the unit price at 34 (11 places).
        std::string record(83, ' ');
        Put(record, 1, Field(m, at + 13, 3));
        Put(record, 4, Field(m, at + 19, 3)); // the daily use back first
        Put(record, 7, Field(m, at + 16, 3));
        if (drug != Drugs.end()) {
            Put(record, 14, Padded(drug->second.Name, 20));
            Put(record, 34, Amount(drug->second.Kurus, 11));
            total += drug->second.Kurus * quantity;
        } else {
            Put(record, 14, std::string(20, '0')); // unknown barcode: an empty slot
            Put(record, 34, Amount(0, 11));
        }
        records += record;
    }
    // The injection block: prices of the first two entries.
    std::string enjPrices;
    // Only the entries at 150 and 166 are priced. Each is a 3-digit quantity plus a 13-digit
    // barcode, and the page's all-zero filler finds no drug, so its price is 0.
    for (int i = 0; i < 2; ++i) {
        const std::string entry = Field(m, 150 + 16 * i, 16);
        const auto drug = Drugs.find(Field(entry, 4, 13));
        const long price = drug != Drugs.end() ? drug->second.Kurus : 0;
        if (drug != Drugs.end()) {
            total += price * std::atol(Field(entry, 1, 3).c_str());
        }
        // The two prices take 10 and 5 places, 15 characters in all, written at 115.
        enjPrices += Amount(price, i == 0 ? 10 : 5);
    }
    // Integer division makes the discount a tenth rounded down, e.g. total 4599 gives discount 459
    // and net 4140. zeroNet only zeroes net and keeps total and discount.
    const long discount = total / 10;
    const long net = zeroNet ? 0 : total - discount;

    std::string text(224, ' ');
    Put(text, 1, "JP000046");
    Put(text, 9, "32I");
    // The number is taken after use, so the first answer carries 004711. The page reads it at
    // offset 54, which is this position 55.
    Put(text, 55, Padded(std::to_string(NextIslemNo++), 6, '0', true));
    // The page slices the decoded UTF-8 text by characters, so the two-byte letters still take one
    // of these 17 places each.
    Put(text, 61, Padded(first, 17));
    Put(text, 78, Padded(last, 17));
    Put(text, 104, "1" + Padded(Trim(bagKurNo), 10, '0', true));
    Put(text, 115, enjPrices);
    // The page reads total at offset 155 and net at offset 192, matching positions 156 and 193.
    Put(text, 156, Amount(total, 15));
    Put(text, 171, Amount(discount, 11));
    Put(text, 182, Amount(0, 11));
    Put(text, 193, Amount(net, 15));
    // The date and seven zeros fill places 210 to 224, the end of the 224-character header.
    Put(text, 210, today + "0000000");
    return Utf8Capitals(text + records);
}

void TrainingServer::Serve(QTcpSocket& socket, const QByteArray& header, const QByteArray& body)
{
    const QList<QByteArray> requestLine = header.left(header.indexOf("\r\n")).split(' ');
    QByteArray target = requestLine.value(1);
    // An absolute-form target such as one sent through a proxy is cut down to its path from the
    // first slash after the scheme.
    if (target.startsWith("http://")) {
        target = target.mid(target.indexOf('/', 7));
    }
    const QUrl url(QString::fromLatin1(target));
    if (url.path() == QLatin1String("/BEOS/prog.html")) {
        const QByteArray page(Page);
        socket.write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                     QByteArray::number(page.size()) + "\r\n\r\n" + page);
        return;
    }
    if (url.path() != QLatin1String("/BEOS/servlet")) {
        socket.write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        return;
    }
    const QString fault = QUrlQuery(url).queryItemValue(QStringLiteral("fault"));
    // The first byte is the framing byte. A body of 0 or 1 bytes, or one that does not inflate,
    // gives an empty message, which Answer turns into a 400.
    const std::string message = body.size() > 1 ? Inflate(body.mid(1)) : std::string();
    const std::string answer = Answer(message, ZeroNet || fault == QLatin1String("zero-net"));
    if (answer.empty()) {
        socket.write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        return;
    }
    ++Answered;
    const QByteArray framed = '\x01' + Deflate(answer);
    // The page reads the answer from this header, not from the deflated body.
    // Access-Control-Expose-Headers lets browser scripts read it.
    const QByteArray shown = QUrl::toPercentEncoding(QString::fromUtf8(answer.data(), qsizetype(answer.size())));
    const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                             "Content-Language: tr\r\nX-Bagkur-Answer: " + shown +
                             "\r\nAccess-Control-Expose-Headers: X-Bagkur-Answer\r\nContent-Length: " +
                             QByteArray::number(framed.size()) + "\r\n\r\n" + framed;
    // fault=slow forces 3000 ms; otherwise the SlowMs default applies.
    const int delay = fault == QLatin1String("slow") ? 3000 : SlowMs;
    const bool split = Split || fault == QLatin1String("split");
    // The socket may be deleted by deleteLater after a disconnect while a timer waits, and the
    // QPointer then reads null, so the late write is skipped.
    QPointer<QTcpSocket> target2(&socket);
    // OnAnswerWritten is called here only, after the write and flush.
    if (delay == 0 && !split) {
        socket.write(reply);
        socket.flush();
        if (OnAnswerWritten) {
            OnAnswerWritten();
        }
        return;
    }
    QTimer::singleShot(delay, this, [target2, reply, split] {
        if (!target2) {
            return;
        }
        if (!split) {
            target2->write(reply);
            return;
        }
        target2->write(reply.left(reply.size() / 2));
        target2->flush();
        // The second half is sent 100 ms later with the socket as timer context, so the write is
        // dropped if the socket is destroyed first.
        QTimer::singleShot(100, target2, [target2, reply] { target2->write(reply.mid(reply.size() / 2)); });
    });
}
