/*
 * Tests ShowInfoMessage in two modes. After InstallInfoMessageBox it opens a modal box. With a
 * handler set through SetInfoMessageHandler, the text goes to that handler instead. The modal case
 * needs a polling timer, because ShowInfoMessage returns only once the box is closed.
 */
#include "common/InfoMessageBox.h"
#include "common/ShowInfoMessage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TestInfoMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void showsModalBoxWithOneOkButton();
    void recorderTakesThePlaceOfTheBox();
};

void TestInfoMessageBox::showsModalBoxWithOneOkButton()
{
    InstallInfoMessageBox();
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QList<QAbstractButton*> buttons;
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    bool seen = false;

    QTimer poll;
    poll.setInterval(20);
    // This fires every 20 ms while the box blocks. Ticks that come before the box is visible do
    // nothing. The first tick that sees the box records it and clicks its only button, which lets
    // ShowInfoMessage return.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        seen = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons();
        button = box->standardButton(buttons.value(0));
        QTest::mouseClick(buttons.value(0), Qt::LeftButton);
    });
    poll.start();
    ShowInfoMessage(QStringLiteral("Reçete Stok Detayları Kaydedilemedi\rİkinci satır"));
    poll.stop();

    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("Mesaj"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(button, QMessageBox::Ok);
    QCOMPARE(text, QStringLiteral("Reçete Stok Detayları Kaydedilemedi\nİkinci satır"));
}

void TestInfoMessageBox::recorderTakesThePlaceOfTheBox()
{
    QStringList shown;
    const InfoMessageHandler previous =
        SetInfoMessageHandler([&](const QString& text) { shown << text; });
    ShowInfoMessage(QStringLiteral("a\rb"));
    // The earlier handler is restored so that later code sees the box again. The recorded text
    // still holds its carriage return, which the box shows as a line break.
    SetInfoMessageHandler(previous);
    QCOMPARE(shown, QStringList{QStringLiteral("a\rb")});
}

QTEST_MAIN(TestInfoMessageBox)
#include "tst_infomessagebox.moc"
