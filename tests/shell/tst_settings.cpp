/*
 * Tests LoadSettings and WriteProfileString. LoadSettings reads ProxyPort, ProxyServer and
 * BagKurWeb from the DEFAULT section of IniFileName, once SetPathGlobals has pointed the path
 * globals at a temporary directory. The data rows fix its fallbacks (8080, localhost,
 * DefaultBagKurWeb) and its parsing rules. WriteProfileString edits one key of an ini file in
 * place; its test checks that comments, blank lines, other sections and CRLF line endings all
 * survive the edit.
 */
#include "common/PathGlobals.h"
#include "common/ProfileFile.h"
#include "shell/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// If opening fails, QVERIFY records the failure and returns from this helper only, so the calling
// test keeps running with the failure already noted.
void WriteFile(const QString& name, const QByteArray& content)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Returns an empty array when the file cannot be opened, so a comparison against the expected
// content fails instead of crashing.
QByteArray ReadFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void loadSettings_data();
    void loadSettings();
    void writingKeepsEverythingElse();
};

void TestSettings::loadSettings_data()
{
    QTest::addColumn<QByteArray>("ini"); // empty: no file
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("web");

    const QString web = QString::fromLatin1(DefaultBagKurWeb);
    QTest::addRow("no file") << QByteArray() << 8080 << "localhost" << web;
    QTest::addRow("values") << QByteArray("[DEFAULT]\r\nProxyPort=9000\r\nProxyServer=proxy.lan\r\n"
                                          "BagKurWeb=http://127.0.0.1:18080/BEOS/prog.html\r\n")
                            << 9000 << "proxy.lan" << "http://127.0.0.1:18080/BEOS/prog.html";
    // Section and key names match regardless of case, so "[default]" and "proxyport" are still
    // read.
    QTest::addRow("names in any case") << QByteArray("[default]\nproxyport=9001\n") << 9001
                                       << "localhost" << web;
    // The port is not range-checked: 0 and -5 are stored unchanged.
    QTest::addRow("port 0 taken as it is") << QByteArray("[DEFAULT]\nProxyPort=0\n") << 0
                                           << "localhost" << web;
    QTest::addRow("negative port taken as it is") << QByteArray("[DEFAULT]\nProxyPort=-5\n") << -5
                                                  << "localhost" << web;
    // The whole value must be a number. "80a" falls back to 8080 instead of being read as 80.
    QTest::addRow("letters give 8080") << QByteArray("[DEFAULT]\nProxyPort=80a\n") << 8080
                                       << "localhost" << web;
    // A value that is empty or only whitespace counts as missing and gives the default.
    QTest::addRow("blank server and address give defaults")
        << QByteArray("[DEFAULT]\nProxyServer=   \nBagKurWeb=\n") << 8080 << "localhost" << web;
    QTest::addRow("texts trimmed") << QByteArray("[DEFAULT]\nProxyServer=\t srv \t\n") << 8080
                                   << "srv" << web;
    // The value's bytes are read as Windows-1254 rather than UTF-8, which is how they produce the
    // expected Turkish letters.
    QTest::addRow("Windows-1254 text") << QByteArray("[DEFAULT]\nProxyServer=eczane-\xDD\xFE\n")
                                       << 8080 << QStringLiteral("eczane-İş") << web;
    QTest::addRow("other section ignored") << QByteArray("[OTHER]\nProxyPort=1\n") << 8080
                                           << "localhost" << web;
}

void TestSettings::loadSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, port);
    QFETCH(QString, server);
    QFETCH(QString, web);
    QTemporaryDir dir;
    SetPathGlobals(dir.path());
    if (!ini.isEmpty()) {
        WriteFile(IniFileName, ini);
    }
    LoadSettings();
    QCOMPARE(ProxyPort, port);
    QCOMPARE(ProxyServer, server);
    QCOMPARE(BagKurWeb, web);
}

// The existing key in "[default]" is rewritten on its own line, using the key spelling passed in,
// while the section header keeps its lowercase. A key new to the section goes after the section's
// last line, including its comment, and before "[LAST]". A new section is appended at the end of
// the file. Every line ends in CRLF. Writing to a missing file creates it with just the one
// section and key.
void TestSettings::writingKeepsEverythingElse()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("ZIzud.Ini");
    WriteFile(ini, "; pharmacy settings\r\n[DATABASE]\r\nPath=/srv/x.fdb\r\n\r\n[default]\r\n"
                   "proxyport=1\r\n; keep me\r\n[LAST]\r\nA=1\r\n");
    QVERIFY(WriteProfileString(ini, "DEFAULT", "ProxyPort", "8081"));
    QVERIFY(WriteProfileString(ini, "DEFAULT", "ProxyServer", "localhost"));
    QVERIFY(WriteProfileString(ini, "NEW", "Key", "v"));
    QCOMPARE(ReadFile(ini), QByteArray("; pharmacy settings\r\n[DATABASE]\r\nPath=/srv/x.fdb\r\n\r\n"
                                       "[default]\r\nProxyPort=8081\r\n; keep me\r\n"
                                       "ProxyServer=localhost\r\n[LAST]\r\nA=1\r\n[NEW]\r\nKey=v\r\n"));
    QVERIFY(WriteProfileString(dir.filePath("new.ini"), "DEFAULT", "ProxyPort", "8080"));
    QCOMPARE(ReadFile(dir.filePath("new.ini")), QByteArray("[DEFAULT]\r\nProxyPort=8080\r\n"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
