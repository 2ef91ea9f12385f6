#include "common/InfoMessageBox.h"

#include "common/ShowInfoMessage.h"

#include <QApplication>
#include <QMessageBox>

void ShowInfoMessageBox(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Mesaj"), shown, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void InstallInfoMessageBox()
{
    SetInfoMessageHandler(&ShowInfoMessageBox);
}
