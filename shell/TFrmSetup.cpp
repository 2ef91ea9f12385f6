/*
 * Lets the user edit the three settings in a small dialog. showEvent fills the fields from the
 * values in use. The OK button normalises the fields, writes all three back when any of them
 * differs, and asks for a restart, since the running program keeps what it read at start-up.
 */
#include "shell/TFrmSetup.h"

#include "common/Cp1254.h"
#include "common/PathGlobals.h"
#include "common/ProfileFile.h"
#include "common/ShowInfoMessage.h"
#include "common/TextOps.h"
#include "shell/Settings.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <stdexcept>

QPointer<TFrmSetup> FrmSetup;

namespace {

void WriteSetting(const char* key, const QString& value)
{
    // A failed write throws, so the keys after it are not written.
    if (!WriteProfileString(IniFileName, "DEFAULT", key, ToCp1254(value))) {
        throw std::runtime_error(("Unable to write to " + IniFileName).toStdString());
    }
}

} // namespace

TFrmSetup::TFrmSetup(QWidget* parent) : QDialog(parent)
{
    // The dialog deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Program Ayarları"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QFont bold = font();
    bold.setBold(true);

    // The edit pointer is stored through the reference, so EditPort, EditServer and EditWeb are
    // set while the list is built.
    const auto row = [&](const QString& caption, QLineEdit*& edit, int width) {
        edit = new QLineEdit(this);
        edit->setFont(bold);
        edit->setFixedWidth(width);
        auto* label = new QLabel(caption, this);
        label->setFont(bold);
        return std::pair<QLabel*, QLineEdit*>(label, edit);
    };
    auto* form = new QFormLayout;
    for (const auto& [label, edit] : {row(QStringLiteral("Proxy Port"), EditPort, 81),
                                      row(QStringLiteral("Proxy Server"), EditServer, 177),
                                      row(QStringLiteral("Bağ-Kur Adresi"), EditWeb, 313)}) {
        form->addRow(label, edit);
    }
    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                               QStringLiteral("Tamam"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    setFixedSize(431, 121);
    // Centred on its screen, using the fixed size set just before.
    if (const QScreen* screen = this->screen()) {
        move(screen->geometry().center() - rect().center());
    }
}

void TFrmSetup::showEvent(QShowEvent* event)
{
    // The fields are refilled on every show, so edits left without OK are discarded.
    QDialog::showEvent(event);
    EditPort->setText(QString::number(ProxyPort));
    EditServer->setText(ProxyServer);
    EditWeb->setText(BagKurWeb);
}

void TFrmSetup::BitBtn1Click()
{
    for (QLineEdit* edit : {EditPort, EditServer, EditWeb}) {
        edit->setText(TrimBlanksAndControls(edit->text()));
    }
    // A port that is not a positive number, e.g. '0', '-5' or 'abc', becomes 8080 both in the
    // field and in what is written.
    int port = ParsePortText(EditPort->text().toStdString(), 0);
    if (port <= 0) {
        EditPort->setText(QStringLiteral("8080"));
        port = 8080;
    }
    if (EditWeb->text().isEmpty()) {
        EditWeb->setText(QString::fromLatin1(DefaultBagKurWeb));
    }
    if (EditServer->text().isEmpty()) {
        EditServer->setText(QString::fromLatin1(DefaultProxyServer));
    }
    // With nothing changed against the values in use, nothing is written and no restart message
    // appears.
    if (port == ProxyPort && EditWeb->text() == BagKurWeb && EditServer->text() == ProxyServer) {
        return;
    }
    WriteSetting("ProxyPort", QString::number(port));
    WriteSetting("ProxyServer", EditServer->text());
    WriteSetting("BagKurWeb", EditWeb->text());
    ShowInfoMessage(QStringLiteral(
        "Yapılan Değişikliklerin Aktif Olması İçin Programı Kapatıp Açmanız Gerekmektedir"));
}

void TFrmSetup::closeEvent(QCloseEvent* event)
{
    // Cleared here, so the next click builds a new dialog.
    FrmSetup = nullptr;
    QDialog::closeEvent(event);
}
