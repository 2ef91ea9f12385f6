#pragma once

#include "capture/TrafficCapture.h"
#include "proxy/THxHttpProxy.h"
#include "store/PrescriptionStore.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QToolButton>

class QWebEngineView;
class TAnimate;

// The main window: the Bağ-Kur page in the embedded browser, the toolbar, and the whole
// start-up; it owns the proxy, the capture and the store for the whole run.
class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    TFrmMain();
    ~TFrmMain() override;

    // The start-up checks and set-up, in order. False: the program must end (a message has
    // been shown) and the window is not used.
    bool FormCreate();

    void SBReceteGirisiClick();
    void SBStopClick();
    void SBRecetelerClick();
    void SBSetupClick();
    void SBCloseClick();
    void WebBrowser1DownloadBegin();
    void WebBrowser1DownloadComplete();
    void WebBrowser1StatusTextChange(const QString& text);

    PrescriptionStore Store;
    TrafficCapture Capture;
    THxHttpProxy HxHTTPProxy;

    QToolButton* SBReceteGirisi;
    QToolButton* SBStop;
    QToolButton* SBReceteler;
    QToolButton* SBSetup;
    QToolButton* SBClose;
    TAnimate* Animate1;
    QLabel* RxLBVersiyon;
    QLabel* RxLabel1;
    QWidget* Panel3;
    QWebEngineView* WebBrowser1 = nullptr;

    static const char* const Version; // "2.0"
    // The directory the start-up takes as the program's own; empty: where the executable is.
    static QString ProgramDirectory;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool Startup();
    void CreateBrowser();
    void FormClose();
    bool formClosed_ = false;
};

extern QPointer<TFrmMain> FrmMain;
