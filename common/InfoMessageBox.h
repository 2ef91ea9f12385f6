#pragma once

#include <QString>

// The real information box behind ShowInfoMessage: modal, caption "Mesaj", one OK button and
// no icon. The CR line breaks of the program's texts are shown as line breaks.
void ShowInfoMessageBox(const QString& text);

// Makes ShowInfoMessage show ShowInfoMessageBox.
void InstallInfoMessageBox();
