#pragma once

#include <QJsonObject>
#include <QMap>
#include <QVariant>
#include <QWebSocket>

// The page shown in another process's browser, reached through the browser's remote debugging
// port (QTWEBENGINE_REMOTE_DEBUGGING): scripts run in it as the page's own, so a test can fill
// and send a form in the real program as the pharmacist does.
class DevToolsPage
{
public:
    // Attaches to the first page target the browser on port lists; false after timeoutMs.
    bool Attach(quint16 port, int timeoutMs);
    // The value of a script expression in the page (invalid when it did not answer).
    QVariant Evaluate(const QString& expression, int timeoutMs = 10000);

private:
    QWebSocket socket_;
    int lastId_ = 0;
    QMap<int, QJsonObject> replies_;
};
