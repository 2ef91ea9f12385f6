/*
 * Tests how TempDirectory picks the directory for temporary files, and how SetPathGlobals fills
 * the global file names. A TEMP value that is not blank wins, after trimming and with a separator
 * added. Otherwise, off Windows, an existing runtime directory is used, and the executable's
 * directory comes last.
 */
#include "common/PathGlobals.h"

#include <QTemporaryDir>
#include <QTest>

class TestPathGlobals : public QObject
{
    Q_OBJECT

private slots:
    void tempDirectory_data();
    void tempDirectory();
    void pathGlobalsFromEnvironment();

private:
    // This directory exists for the whole run, so the rows can tell an existing runtime directory
    // from a missing one.
    QTemporaryDir runtimeDir_;
};

void TestPathGlobals::tempDirectory_data()
{
    QTest::addColumn<QString>("temp");
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("expected");

    const QString exe = QStringLiteral("/opt/bagkur/");
    const QString runtime = runtimeDir_.path();
    QTest::addRow("TEMP gets a separator") << "/var/tmp/x" << runtime << "/var/tmp/x/";
    QTest::addRow("TEMP with a separator is kept") << "/var/tmp/x/" << runtime << "/var/tmp/x/";
    QTest::addRow("TEMP trimmed of spaces and controls")
        << " \t/var/tmp/x\n " << runtime << "/var/tmp/x/";
#ifdef Q_OS_WIN
    QTest::addRow("empty TEMP: executable's directory") << "" << runtime << exe;
#else
    QTest::addRow("empty TEMP: runtime directory") << "" << runtime << runtime + "/";
    QTest::addRow("blank TEMP: runtime directory") << "  \t" << runtime << runtime + "/";
    // A runtime path that does not exist is passed over, just like an unset one.
    QTest::addRow("no runtime directory: executable's directory")
        << "" << runtime + "/missing" << exe;
    QTest::addRow("runtime directory unset: executable's directory") << "" << "" << exe;
#endif
}

void TestPathGlobals::tempDirectory()
{
    QFETCH(QString, temp);
    QFETCH(QString, runtime);
    QFETCH(QString, expected);
    QCOMPARE(TempDirectory(temp, runtime, QStringLiteral("/opt/bagkur/")), expected);
}

void TestPathGlobals::pathGlobalsFromEnvironment()
{
    // SetPathGlobals reads TEMP from the environment, so it is set first. Program files go under
    // the executable's directory and stream files under TEMP.
    qputenv("TEMP", "/var/tmp/capture");
    SetPathGlobals(QStringLiteral("/opt/bagkur"));
    const QString sep = PathSeparator();
    QCOMPARE(ExeDir, QStringLiteral("/opt/bagkur") + sep);
    QCOMPARE(AviFileName, ExeDir + "DodaVA.Avi");
    QCOMPARE(IniFileName, ExeDir + "ZIzud.Ini");
    QCOMPARE(GzFileName, QStringLiteral("/var/tmp/capture") + sep + "StreamZARO.Gz");
    QCOMPARE(TxtFileName, QStringLiteral("/var/tmp/capture") + sep + "StreamZARO.Txt");
}

QTEST_GUILESS_MAIN(TestPathGlobals)
#include "tst_pathglobals.moc"
