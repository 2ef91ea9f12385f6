/*
 * Builds the main window and runs the start-up sequence. The constructor lays out a toolbar, a
 * note panel and an empty browser panel, and wires the proxy's data callbacks into the capture.
 * FormCreate then runs Startup, whose checks each end the program on failure: the animation file,
 * the database connection, a single user, the schema version and the proxy port. The browser is
 * created only afterwards. Closing switches the system proxy off, saves the window placement and
 * closes the other windows.
 */
#include "shell/TFrmMain.h"

#include "common/Cp1254.h"
#include "common/PathGlobals.h"
#include "common/ShowInfoMessage.h"
#include "review/TFrmRecInfo.h"
#include "review/TFrmRecList.h"
#include "shell/Settings.h"
#include "shell/SwitchSystemProxy.h"
#include "shell/TAnimate.h"
#include "shell/TFrmSetup.h"
#include "store/DatabaseRoutines.h"
#include "store/DatabaseSettings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

QPointer<TFrmMain> FrmMain;
const char* const TFrmMain::Version = "2.0";
QString TFrmMain::ProgramDirectory;

namespace {

QWidget* LoweredPanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

// Window geometry and state live in the per-user QSettings store under these names; they are read
// in the constructor and written in FormClose.
QSettings Placement()
{
    return QSettings(QStringLiteral("bagkur-recete"), QStringLiteral("FormPlacement"));
}

// Where the window's font is not installed the fallback may be wider: a caption that would be
// cut short gets a smaller size instead.
void FitCaption(QToolButton& button)
{
    QFont font = button.font();
    const int room = button.width() - 8;
    // The room is the button width less 8 pixels, so a 105-pixel button allows 97. The font
    // shrinks in half-point steps until the text fits or the size reaches 6.
    while (QFontMetrics(font).horizontalAdvance(button.text()) > room && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    button.setFont(font);
}

} // namespace

TFrmMain::TFrmMain()
    : Store(&ShowCaptureNotice), Capture(Store)
{
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setGeometry(222, 114, 696, 480);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QWidget* panel1 = LoweredPanel(central);
    panel1->setFixedHeight(57);
    auto* toolbar = new QHBoxLayout(panel1);
    toolbar->setContentsMargins(2, 2, 2, 2);
    toolbar->setSpacing(0);
    // Each button gets its fixed 105x49 size before FitCaption, so the caption is measured against
    // the final width.
    const auto button = [&](const char* caption, QStyle::StandardPixmap picture, auto handler) {
        auto* b = new QToolButton(panel1);
        b->setText(QString::fromUtf8(caption));
        b->setIcon(style()->standardIcon(picture));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(105, 49);
        FitCaption(*b);
        connect(b, &QToolButton::clicked, this, handler);
        toolbar->addWidget(b);
        return b;
    };
    SBReceteGirisi = button("Reçete Girişini Aç", QStyle::SP_BrowserReload, &TFrmMain::SBReceteGirisiClick);
    SBStop = button("İşlemi Durdur", QStyle::SP_BrowserStop, &TFrmMain::SBStopClick);
    SBReceteler = button("Bağ-Kur Reçetelerim", QStyle::SP_FileDialogDetailedView, &TFrmMain::SBRecetelerClick);
    SBSetup = button("Program Ayarları", QStyle::SP_FileDialogInfoView, &TFrmMain::SBSetupClick);
    SBClose = button("Programı Kapat", QStyle::SP_DialogCloseButton, &TFrmMain::SBCloseClick);
    toolbar->addStretch();
    Animate1 = new TAnimate(panel1);
    Animate1->setFixedSize(60, 39);
    toolbar->addWidget(Animate1, 0, Qt::AlignTop | Qt::AlignRight);

    QWidget* panel2 = LoweredPanel(central);
    panel2->setFixedHeight(58);
    auto* notes = new QVBoxLayout(panel2);
    notes->setContentsMargins(4, 2, 4, 2);
    notes->setSpacing(0);
    QFont red10(QStringLiteral("MS Sans Serif"), 10, QFont::Bold);
    RxLBVersiyon = new QLabel(panel2);
    RxLabel1 = new QLabel(QStringLiteral("Bağ-Kur Web Sayfası Açılmazsa, Reçete Girişini Aç Butonuna "
                                         "Tıklayınız.\nWeb Sayfasındaki Çalıştır Butonuna Tıklamayınız."),
                          panel2);
    for (QLabel* label : {RxLBVersiyon, RxLabel1}) {
        label->setFont(red10);
        label->setStyleSheet(QStringLiteral("color: red"));
        notes->addWidget(label);
    }

    Panel3 = LoweredPanel(central);
    auto* browserLayout = new QVBoxLayout(Panel3);
    browserLayout->setContentsMargins(1, 1, 1, 1);

    column->addWidget(panel1);
    column->addWidget(panel2);
    column->addWidget(Panel3, 1);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    // Every chunk the proxy relays, from the browser side or the remote side, goes to the capture;
    // the proxy and client arguments are unused.
    HxHTTPProxy.OnClientDataAvailable = [this](THxGenericProxy&, THxProxyClient&, const QByteArray& d) {
        Capture.HxHTTPProxyClientDataAvailable(d);
    };
    HxHTTPProxy.OnRemoteDataAvailable = [this](THxGenericProxy&, THxProxyClient&, const QByteArray& d) {
        Capture.HxHTTPProxyRemoteDataAvailable(d);
    };
    HxHTTPProxy.SetAllowedIP({QStringLiteral("localhost")});

    // An empty or absent stored value leaves the geometry set above.
    const QSettings placement = Placement();
    restoreGeometry(placement.value(QStringLiteral("geometry")).toByteArray());
    restoreState(placement.value(QStringLiteral("state")).toByteArray());
}

TFrmMain::~TFrmMain() = default;

bool TFrmMain::FormCreate()
{
    bool keepRunning = true;
    // Only exceptions escaping Startup land here. keepRunning then stays true, so the browser is
    // still created and the window used.
    try {
        keepRunning = Startup();
    } catch (const std::exception& error) {
        // Not one of the checks: the default error report, and the window opens with the
        // remaining steps not done.
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(),
                              QString::fromLocal8Bit(error.what()));
    }
    // When start-up returns false, no browser is created and the caller gets false.
    if (keepRunning) {
        CreateBrowser();
    }
    return keepRunning;
}

bool TFrmMain::Startup()
{
    // Runs first, because the AVI and settings file names used below are path globals.
    SetPathGlobals(ProgramDirectory.isEmpty() ? QCoreApplication::applicationDirPath()
                                              : ProgramDirectory); // 1, 3, 5
    if (!QFile::exists(AviFileName)) {                      // 2
        ShowInfoMessage(AviFileName + QStringLiteral(" Dosyası Bulunamadı, Program Çalıştırılamaz"));
        return false;
    }
    Animate1->SetFileName(AviFileName); // 4
    SBStop->setEnabled(false);          // 6
    setWindowTitle(QStringLiteral("Bağ-Kur Java Reçete Girişi (Versiyon : %1)").arg(QLatin1String(Version)));
    RxLBVersiyon->setText(QStringLiteral("Bağ-Kur'un %1 Versiyonu İçin Hazırlanmıştır. Diğer "
                                         "Versiyonlarıyla Uyumsuzluk Gösterebilir")
                              .arg(QLatin1String(Version)));

    // 9: the database.
    DatabaseSettings settings;
    // A refusal from the settings loader is only reported; the connection is still tried with
    // whatever settings holds.
    if (const auto refused = LoadDatabaseSettings(IniFileName, DefaultPasswordFile(), settings)) {
        ShowInfoMessage(*refused);
    }
    Store.IBDB.Close();
    Store.IBDB.DatabaseName = settings.Path;
    Store.IBDB.UserName = settings.User;
    Store.IBDB.Password = settings.Password;
    try {
        Store.IBDB.Open();
    } catch (const DatabaseError& error) {
        ShowInfoMessage(QStringLiteral("Database Bağlantı Hatası\rBağkur Aktarımı Database Bağlantısı "
                                       "Sağlanamadı\rBağkur Java Programından Girilen Reçeteleri "
                                       "Programa Aktaramazsınız\rLütfen Destek Aldığınız Firmaya "
                                       "Başvurunuz\r\r") +
                        FromCp1254(error.what()));
        return false;
    }

    // 10: nobody else may be using the database.
    CaptureBuffer& users = Capture.State().MMData;
    users.Clear();
    for (const std::string& name : Store.IBDB.UserNames()) {
        users.Append(name);
    }
    // Two or more connected user names end start-up; a single one is allowed.
    if (users.LineCount() >= 2) {
        ShowInfoMessage(QStringLiteral("Programda Çalışan Kullanıcılar Var\rProgramı Birden Fazla "
                                       "Defa Çalıştıramazsınız"));
        return false;
    }

    // 11: the schema version.
    const int version = ReadGenerator(Store.QGEN, "DBVERSIYON", 0);
    // Start-up continues only when the DBVERSIYON generator holds exactly 1171; any other value is
    // shown in the message and ends it.
    if (version != 1171) {
        ShowInfoMessage(QStringLiteral("Dikkat !! \rÇalışmakta Olduğunuz Database (Ver : ") +
                        QString::number(version) + QStringLiteral(") ile") + QLatin1Char('\r') +
                        QStringLiteral("Exe'nin Çalışabileceği Database Versiyonu (Ver : ") +
                        QStringLiteral("1171") + QStringLiteral(") Farklı") + QLatin1Char('\r') +
                        QStringLiteral("Çalışan Exe'nin Versiyonu : ") + QLatin1String(Version) +
                        QLatin1Char('\r') +
                        QStringLiteral("Lütfen Destek Aldığınız Velmora Bayisini Arayınız"));
        return false;
    }

    LoadSettings();                                    // 12
    // The system proxy is switched on before listening and switched off again below if the port
    // cannot be taken. A failed start therefore does not leave the user's proxy pointing at
    // nothing.
    SwitchSystemProxy(ProxyServer, ProxyPort, true);   // 13
    HxHTTPProxy.SetPort(ProxyPort);                    // 14
    // Listen returns an empty string on success and an error text otherwise.
    const QString error = HxHTTPProxy.Listen();
    if (!error.isEmpty()) {                            // 15
        SwitchSystemProxy(ProxyServer, ProxyPort, false);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Hata"),
                        QStringLiteral("Port %1 Zaten Kullanılıyor, Program Çalıştırılamaz").arg(ProxyPort) +
                            QLatin1Char('\n') + error,
                        QMessageBox::Ok);
        box.exec();
        return false;
    }
    SyncGenerator(Store.QGEN, "RECETE", "KAYNO", "RECETE", 0); // 16
    return true;
}

void TFrmMain::CreateBrowser()
{
    // Created after the proxy switch: the browser reads its proxy when its first view exists.
    WebBrowser1 = new QWebEngineView(Panel3);
    Panel3->layout()->addWidget(WebBrowser1);
    connect(WebBrowser1, &QWebEngineView::loadStarted, this, &TFrmMain::WebBrowser1DownloadBegin);
    connect(WebBrowser1, &QWebEngineView::loadFinished, this, &TFrmMain::WebBrowser1DownloadComplete);
    connect(WebBrowser1->page(), &QWebEnginePage::linkHovered, this,
            &TFrmMain::WebBrowser1StatusTextChange);
    // Below 100 percent this shows the URL and the percentage, e.g. 'url yükleniyor… %40'; at 100
    // the status text is cleared.
    connect(WebBrowser1, &QWebEngineView::loadProgress, this, [this](int percent) {
        WebBrowser1StatusTextChange(percent < 100 ? QStringLiteral("%1 yükleniyor… %%2")
                                                        .arg(WebBrowser1->url().toString())
                                                        .arg(percent)
                                                  : QString());
    });
}

void TFrmMain::SBReceteGirisiClick()
{
    // Before a successful start-up there is no browser, and the button does nothing.
    if (WebBrowser1) {
        WebBrowser1->load(QUrl(BagKurWeb));
    }
}

void TFrmMain::SBStopClick()
{
    // SBStop is enabled only between loadStarted and loadFinished.
    if (SBStop->isEnabled() && WebBrowser1) {
        WebBrowser1->stop();
    }
}

void TFrmMain::SBRecetelerClick()
{
    // FrmRecList is a QPointer, so it reads null once the list window is destroyed, and the next
    // click builds a new one; the list has no parent.
    if (!FrmRecList) {
        FrmRecList = new TFrmRecList(Store.IBDB);
    }
    FrmRecList->show();
    FrmRecList->raise();
    FrmRecList->activateWindow();
}

void TFrmMain::SBSetupClick()
{
    // The dialog deletes itself on close and clears FrmSetup, so each click after a close builds a
    // fresh one, run modally.
    if (!FrmSetup) {
        FrmSetup = new TFrmSetup(this);
    }
    FrmSetup->exec();
}

void TFrmMain::SBCloseClick()
{
    QMessageBox question(QMessageBox::NoIcon, QStringLiteral("Uyarı"),
                         QStringLiteral("Programı Kapattığınızda Bağ-Kur Aktarım Modülü Devre Dışı "
                                        "Kalacaktır\nProgramı Kapatmak İstediğinizden Emin Misiniz"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    // No is the default, so Enter keeps the program running; only an answer other than No closes
    // it.
    if (question.exec() != QMessageBox::No) {
        close();
    }
}

void TFrmMain::WebBrowser1DownloadBegin()
{
    SBStop->setEnabled(true);
    Animate1->SetActive(true);
}

void TFrmMain::WebBrowser1DownloadComplete()
{
    SBStop->setEnabled(false);
    Animate1->SetActive(false);
}

void TFrmMain::WebBrowser1StatusTextChange(const QString& text)
{
    // The status bar shows what Windows-1254 can show.
    statusBar()->showMessage(FromCp1254(ToCp1254(text)));
}

void TFrmMain::FormClose()
{
    // closeEvent can arrive more than once; the flag makes the proxy switch-off and the placement
    // save happen only once.
    if (formClosed_) {
        return;
    }
    formClosed_ = true;
    // Switched off first, so the user's programs stop pointing at a proxy that is about to stop.
    SwitchSystemProxy(ProxyServer, ProxyPort, false);
    QSettings placement = Placement();
    placement.setValue(QStringLiteral("geometry"), saveGeometry());
    placement.setValue(QStringLiteral("state"), saveState());
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    if (FrmRecList) {
        FrmRecList->close();
    }
    if (FrmRecInfo) {
        FrmRecInfo->close();
    }
    // Closing the main window ends the whole application, even while other top-level windows are
    // open.
    event->accept();
    QCoreApplication::quit();
}
