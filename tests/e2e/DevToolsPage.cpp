/*
 * Talks to a browser through its remote debugging port. Attach asks the port's HTTP list for the
 * first page target and opens a websocket to it. Evaluate then sends Runtime.evaluate calls over
 * that socket. Each call gets a new id, and the socket handler files each reply under its id, so
 * Evaluate can wait for its own.
 */
#include "DevToolsPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTest>

namespace {

// The websocket address of the first page target, or an empty URL.
QUrl PageTarget(QNetworkAccessManager& network, quint16 port)
{
    QNetworkReply* reply = network.get(
        QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port))));
    // The request waits up to 2 s, and the reply is freed later either way. A list that is
    // unanswered or has no page gives an empty URL, so Attach asks again.
    const bool answered = QTest::qWaitFor([&] { return reply->isFinished(); }, 2000);
    reply->deleteLater();
    if (!answered) {
        return {};
    }
    const QJsonArray targets = QJsonDocument::fromJson(reply->readAll()).array();
    for (const QJsonValue& target : targets) {
        if (target[QStringLiteral("type")].toString() == QStringLiteral("page")) {
            return QUrl(target[QStringLiteral("webSocketDebuggerUrl")].toString());
        }
    }
    return {};
}

} // namespace

bool DevToolsPage::Attach(quint16 port, int timeoutMs)
{
    QNetworkAccessManager network;
    // Proxies are turned off for both the HTTP list and the socket, so both go straight to
    // 127.0.0.1.
    network.setProxy(QNetworkProxy::NoProxy);
    QUrl target;
    if (!QTest::qWaitFor([&] { return !(target = PageTarget(network, port)).isEmpty(); },
                         timeoutMs)) {
        return false;
    }
    socket_.setProxy(QNetworkProxy::NoProxy);
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        // Browser events carry no id and are dropped, so only the replies to calls are kept.
        if (message.contains(QStringLiteral("id"))) {
            replies_.insert(message[QStringLiteral("id")].toInt(), message);
        }
    });
    socket_.open(target);
    return QTest::qWaitFor([&] { return socket_.state() == QAbstractSocket::ConnectedState; },
                           timeoutMs);
}

QVariant DevToolsPage::Evaluate(const QString& expression, int timeoutMs)
{
    const int id = ++lastId_;
    const QJsonObject call{
        {QStringLiteral("id"), id},
        {QStringLiteral("method"), QStringLiteral("Runtime.evaluate")},
        {QStringLiteral("params"), QJsonObject{{QStringLiteral("expression"), expression},
                                               {QStringLiteral("returnByValue"), true}}}};
    socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)));
    if (!QTest::qWaitFor([&] { return replies_.contains(id); }, timeoutMs)) {
        return {};
    }
    // take removes the reply from replies_. The value sits two result levels deep, since
    // returnByValue asked for it by value.
    const QJsonObject reply = replies_.take(id);

    return reply[QStringLiteral("result")][QStringLiteral("result")][QStringLiteral("value")]
        .toVariant();
}
