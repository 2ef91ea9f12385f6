#include "common/ShowInfoMessage.h"

#include <QtGlobal>
#include <utility>

namespace {

InfoMessageHandler& CurrentHandler()
{
    // Until a window library installs the real box, messages go to the log so that none is
    // lost silently.
    static InfoMessageHandler handler = [](const QString& text) {
        qWarning("Mesaj: %s", qUtf8Printable(text));
    };
    return handler;
}

} // namespace

void ShowInfoMessage(const QString& text)
{
    CurrentHandler()(text);
}

InfoMessageHandler SetInfoMessageHandler(InfoMessageHandler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}
