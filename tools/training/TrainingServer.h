#pragma once

#include <QHash>
#include <functional>
#include <QObject>
#include <QTcpServer>
#include <string>

class QTcpSocket;

// A small stand-in for Bağ-Kur's prescription server, for training and tests: it serves a
// prescription-entry page at /BEOS/prog.html and answers the page's messages as the real server
// does — a fixed-width "JP002208"/"32I" request in a raw DEFLATE body, answered with the
// "JP000046" confirmation (or "26I" for a cancellation), framed the same way, with
// "Content-Language" in the header. Faults on demand: a net amount of 0, a slow answer, an
// answer split across two writes (query "fault=zero-net|slow|split" or the defaults below).
class TrainingServer : public QObject
{
    Q_OBJECT

public:
    explicit TrainingServer(QObject* parent = nullptr);

    bool Listen(quint16 port); // on 127.0.0.1
    // Stops listening and drops every connection: the server is gone.
    void Close();
    quint16 Port() const { return server_.serverPort(); }

    // Called right after an answer has been handed to the network.
    std::function<void()> OnAnswerWritten;

    // Defaults for every answer.
    bool ZeroNet = false;
    int SlowMs = 0;
    bool Split = false;

    int NextIslemNo = 4711;
    int Answered = 0;

    // The answer to one decoded message; empty when it is no prescription message.
    std::string Answer(const std::string& message, bool zeroNet);

    static const char* const Page;

private:
    void Serve(QTcpSocket& socket, const QByteArray& header, const QByteArray& body);

    QTcpServer server_;
};
