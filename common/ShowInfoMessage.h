#pragma once

#include <QString>
#include <functional>

// The program's information box: text, caption "Mesaj", one OK button, no icon; returns when
// the box is closed. Line breaks inside the text are single CR characters.
//
// The core library has no windows, so the box itself is installed by the window library
// (InstallInfoMessageBox). Tests install a recorder instead, so that no modal loop blocks them.
void ShowInfoMessage(const QString& text);

using InfoMessageHandler = std::function<void(const QString& text)>;

// Makes handler the one that ShowInfoMessage calls and returns the one it replaces.
InfoMessageHandler SetInfoMessageHandler(InfoMessageHandler handler);
