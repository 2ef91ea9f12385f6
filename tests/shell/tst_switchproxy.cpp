// The desktop proxy setting, written to GSettings' keyfile backend in a temporary configuration
// directory, so that the machine's own settings are never touched.

#include "shell/SwitchSystemProxy.h"
#include "support/OwnConfig.h"

#include <QTest>

namespace {

// Returns the keyfile's contents as text, so the tests can search it for individual keys.
QByteArray KeyFile()
{
    return OwnConfig::DesktopProxyKeys();
}

} // namespace

class TestSwitchProxy : public QObject
{
    Q_OBJECT

private slots:
    void desktopSettingsOnAndOff();
    void ownProcessBrowserFlags();
};

// Switching on writes mode 'manual' together with the host, the port and an ignore list of
// loopback addresses.
void TestSwitchProxy::desktopSettingsOnAndOff()
{
    QVERIFY(SwitchDesktopProxy(QStringLiteral("localhost"), 8080, true));
    QByteArray keys = KeyFile();
    QVERIFY2(keys.contains("mode='manual'"), keys.constData());
    QVERIFY(keys.contains("host='localhost'"));
    QVERIFY(keys.contains("port=8080"));
    QVERIFY(keys.contains("ignore-hosts=['localhost', '127.0.0.0/8', '::1']"));

    // Switching off changes only the mode, to 'none', and leaves the host and port as they were.
    QVERIFY(SwitchDesktopProxy(QStringLiteral("localhost"), 8080, false));
    keys = KeyFile();
    QVERIFY2(keys.contains("mode='none'"), keys.constData());
    QVERIFY(keys.contains("port=8080")); // host and port stay
}

// Switching on removes any existing --proxy-server flag and appends the new address plus a
// loopback bypass, keeping unrelated flags such as --disable-gpu. Switching off removes both proxy
// flags and leaves "--disable-gpu" without a trailing space.
void TestSwitchProxy::ownProcessBrowserFlags()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --proxy-server=http://old:1");
    SwitchOwnProcessProxy(QStringLiteral("localhost"), 8081, true);
    QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
             QByteArray("--disable-gpu --proxy-server=http://localhost:8081 "
                        "--proxy-bypass-list=<-loopback>"));
    SwitchOwnProcessProxy(QStringLiteral("localhost"), 8081, false);
    QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray("--disable-gpu"));
}

// As in the start-up tests, OwnConfig::Use runs before the application object is created.
int main(int argc, char** argv)
{
    OwnConfig::Use();
    QCoreApplication app(argc, argv);
    TestSwitchProxy test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_switchproxy.moc"
