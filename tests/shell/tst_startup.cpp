// The start-up of the main window in this process, on real database files, a real proxy and
// the desktop proxy setting in a temporary keyfile.

#include "../review/ModalAnswer.h"
#include "DatabaseCreator.h"
#include "SchemaSql.h"
#include "common/PathGlobals.h"
#include "common/ShowInfoMessage.h"
#include "shell/TFrmMain.h"
#include "store/TIBDatabase.h"
#include "support/DatabaseFixture.h"
#include "support/OwnConfig.h"
#include "support/RunningProgram.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the current desktop proxy keys as text. Tests look for mode and port in it, or compare a
// snapshot taken before a start-up with one taken after.
QByteArray DesktopProxy()
{
    return OwnConfig::DesktopProxyKeys();
}

// A program directory with the animation, a settings file and a database.
struct ProgramDir
{
    // Members are initialised in declaration order before this body runs, so dir and database
    // already exist here. The constructor copies the animation in as DodaVA.Avi unless withAvi is
    // false, takes a port from FreePort, and writes ZIzud.Ini with that port and the database
    // path.
    ProgramDir(bool withAvi = true)
    {
        if (withAvi) {
            QFile::copy(QStringLiteral(BAGKUR_AVI), dir.filePath("DodaVA.Avi"));
        }
        port = FreePort();
        QFile ini(dir.filePath("ZIzud.Ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[DEFAULT]\r\nProxyPort=" + QByteArray::number(port) + "\r\n[DATABASE]\r\nPath=" +
                  QByteArray::fromStdString(database.Path()) + "\r\n");
        // TFrmMain reads its program directory from here. Because this is a shared static, the
        // most recently constructed ProgramDir is the one FormCreate uses.
        TFrmMain::ProgramDirectory = dir.path();
    }
    QTemporaryDir dir;
    DatabaseFixture database;
    quint16 port = 0;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void refusals_data();
    void refusals();
    void portTakenSwitchesTheProxyOnAndOff();
    void startsListensAndClosesOnYes();
    void unexpectedErrorOpensTheWindowAnyway();
    void twoAttachmentsThroughAServer();

private:
    QStringList messages_;
    InfoMessageHandler previous_;
};

void TestStartup::init()
{
    messages_.clear();
    // Info messages are collected in messages_ instead of being shown. The previous handler is
    // kept so cleanup can restore it.
    previous_ = SetInfoMessageHandler([this](const QString& text) { messages_ << text; });
    // Every test starts with TEMP unset. startsListensAndClosesOnYes sets it to an empty value
    // itself.
    qunsetenv("TEMP");
}

void TestStartup::cleanup()
{
    SetInfoMessageHandler(previous_);
}

void TestStartup::refusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    QTest::addRow("animation missing") << "avi" << "%1DodaVA.Avi Dosyası Bulunamadı, Program Çalıştırılamaz";
    QTest::addRow("database unreachable")
        << "database" << "Database Bağlantı Hatası\rBağkur Aktarımı Database Bağlantısı Sağlanamadı\r"
                         "Bağkur Java Programından Girilen Reçeteleri Programa Aktaramazsınız\r"
                         "Lütfen Destek Aldığınız Firmaya Başvurunuz\r\r";
    QTest::addRow("schema version not 1171")
        << "version" << "Dikkat !! \rÇalışmakta Olduğunuz Database (Ver : 1170) ile\r"
                        "Exe'nin Çalışabileceği Database Versiyonu (Ver : 1171) Farklı\r"
                        "Çalışan Exe'nin Versiyonu : 2.0\r"
                        "Lütfen Destek Aldığınız Velmora Bayisini Arayınız";
}

void TestStartup::refusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    // The animation row builds the directory without the animation. The other rows get a complete
    // directory first and then break one part of it.
    ProgramDir program(situation != "avi");
    if (situation == "database") {
        // Overwrites the settings file with only a DATABASE section that points at a file that
        // does not exist.
        QFile ini(program.dir.filePath("ZIzud.Ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[DATABASE]\r\nPath=" + QFile::encodeName(program.dir.filePath("missing.fdb")) + "\r\n");
    }
    if (situation == "version") {
        program.database.Execute("SET GENERATOR DBVERSIYON TO 1170");
    }
    const QByteArray before = DesktopProxy();
    TFrmMain window;
    QVERIFY(!window.FormCreate());
    QCOMPARE(messages_.size(), 1);
    const QString expected = message.contains("%1") ? message.arg(ExeDir) : message;
    // A prefix check is used because only the start of the message is fixed.
    QVERIFY2(messages_.front().startsWith(expected), qPrintable(messages_.front()));
    QCOMPARE(DesktopProxy(), before); // the proxy setting was not touched
    QVERIFY(!window.HxHTTPProxy.Active());
}

void TestStartup::portTakenSwitchesTheProxyOnAndOff()
{
    ProgramDir program;
    QTcpServer squatter;
    // Occupying the configured port on all addresses makes the proxy fail to listen.
    QVERIFY(squatter.listen(QHostAddress::Any, program.port));
    TFrmMain window;
    ModalAnswer ok(QMessageBox::Ok);
    QVERIFY(!window.FormCreate());
    QVERIFY(ok.Seen);
    QCOMPARE(ok.Title, QStringLiteral("Hata"));
    QVERIFY2(ok.Text.startsWith(QStringLiteral("Port %1 Zaten Kullanılıyor, Program Çalıştırılamaz\n")
                                    .arg(program.port)),
             qPrintable(ok.Text));
    QVERIFY(ok.Text.size() > 60); // the socket layer's own text follows
    const QByteArray keys = DesktopProxy();
    QVERIFY2(keys.contains("mode='none'"), keys.constData());
    // The keys show mode 'none' together with this port. That means the proxy was switched on with
    // this port and then switched back off after the failure.
    QVERIFY(keys.contains("port=" + QByteArray::number(program.port))); // it was switched on
}

void TestStartup::startsListensAndClosesOnYes()
{
    // With TEMP set but empty, the test checks that GzFileName still ends up under ExeDir or
    // XDG_RUNTIME_DIR.
    qputenv("TEMP", "");
    ProgramDir program;
    TFrmMain window;
    QVERIFY(window.FormCreate());
    QVERIFY(messages_.isEmpty());
    QCOMPARE(window.windowTitle(), QStringLiteral("Bağ-Kur Java Reçete Girişi (Versiyon : 2.0)"));
    QCOMPARE(window.RxLBVersiyon->text(),
             QStringLiteral("Bağ-Kur'un 2.0 Versiyonu İçin Hazırlanmıştır. Diğer Versiyonlarıyla "
                            "Uyumsuzluk Gösterebilir"));
    QVERIFY(!window.SBStop->isEnabled());
    QVERIFY(window.HxHTTPProxy.Active());
    QCOMPARE(int(window.HxHTTPProxy.ListeningPort()), int(program.port));
    QVERIFY(DesktopProxy().contains("mode='manual'"));
    // Besides the desktop setting, the proxy address is also put into this process's browser
    // flags.
    QVERIFY(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")
                .contains("--proxy-server=http://localhost:" + QByteArray::number(program.port)));
    QVERIFY(GzFileName.startsWith(ExeDir) || GzFileName.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, program.port);
    QVERIFY(client.waitForConnected(3000));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.grab().save(QStringLiteral("test-artifacts-main.png"));
    {
        // Answering No keeps both the window and the desktop proxy setting unchanged. Answering
        // Yes hides the window and switches the desktop proxy back to 'none'.
        ModalAnswer no(QMessageBox::No);
        window.SBCloseClick();
        QVERIFY(no.Seen);
        QCOMPARE(no.Title, QStringLiteral("Uyarı"));
        QCOMPARE(no.DefaultButton, QMessageBox::No);
    }
    QVERIFY(window.isVisible());
    QVERIFY(DesktopProxy().contains("mode='manual'"));
    {
        ModalAnswer yes(QMessageBox::Yes);
        window.SBCloseClick();
    }
    QVERIFY(!window.isVisible());
    QVERIFY(DesktopProxy().contains("mode='none'"));
}

void TestStartup::unexpectedErrorOpensTheWindowAnyway()
{
    ProgramDir program;
    // Without the DBVERSIYON generator, reading the schema version fails with a database error
    // instead of returning a wrong number.
    program.database.Execute("DROP GENERATOR DBVERSIYON");
    TFrmMain window;
    ModalAnswer report(QMessageBox::Ok);
    // The error is shown in a box, and its text must name the generator. The proxy must not be
    // started.
    QVERIFY(window.FormCreate()); // the window opens, the remaining steps not done
    QVERIFY(report.Seen);
    QVERIFY2(report.Text.contains("DBVERSIYON"), qPrintable(report.Text));
    QVERIFY(!window.HxHTTPProxy.Active());
}

void TestStartup::twoAttachmentsThroughAServer()
{
    const QString serverDir = qEnvironmentVariable("BAGKUR_FB_SERVER_DIR");
    if (serverDir.isEmpty()) {
        // This needs a database server whose directory is given in BAGKUR_FB_SERVER_DIR. Without
        // it, the test is skipped rather than failed.
        QSKIP("no Firebird server named in the environment (scripts/test starts one)");
    }
    const std::string password = qEnvironmentVariable("BAGKUR_FB_PASSWORD").toStdString();
    const std::string connection = "localhost:" + serverDir.toStdString() + "/startup.fdb";
    CreateDatabase(connection, "SYSDBA", password, SchemaSql);
    ProgramDir program;
    {
        // Replaces the settings file so that it names the server connection. The password is
        // stored with OwnConfig, not in the file.
        QFile ini(program.dir.filePath("ZIzud.Ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[DATABASE]\r\nPath=" + QByteArray::fromStdString(connection) + "\r\n");
        OwnConfig::WriteDatabasePassword(QByteArray::fromStdString(password));
    }
    TIBDatabase pharmacy; // the pharmacy's own program is attached
    pharmacy.DatabaseName = connection;
    pharmacy.Password = password;
    pharmacy.Open();

    const QByteArray before = DesktopProxy();
    TFrmMain window;
    // With another connection already attached to the database, start-up must refuse with exactly
    // this one message and leave the desktop proxy setting as it was.
    QVERIFY(!window.FormCreate());
    QCOMPARE(messages_, QStringList{QStringLiteral("Programda Çalışan Kullanıcılar Var\rProgramı "
                                                   "Birden Fazla Defa Çalıştıramazsınız")});
    QCOMPARE(DesktopProxy(), before);
    OwnConfig::RemoveDatabasePassword();
}

// A hand-written main is used so that OwnConfig::Use and the OpenGL context attribute both run
// before QApplication exists. Qt requires AA_ShareOpenGLContexts to be set before the application
// object is created.
int main(int argc, char** argv)
{
    OwnConfig::Use();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
