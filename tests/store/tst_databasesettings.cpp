/*
 * Checks how LoadDatabaseSettings fills a DatabaseSettings from an ini file and a separate
 * password file, each test working in its own QTemporaryDir. The function returns an optional
 * message. It is empty when nothing was refused and set when a file was refused. A missing file is
 * not a refusal and leaves the defaults in place. The defaults test calls SetPathGlobals first
 * because the expected path is built from ExeDir.
 */
#include "common/PathGlobals.h"
#include "store/DatabaseSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes content to name and then sets its permissions. QVERIFY returns only from this helper, so
// a failure here is recorded but the calling test keeps running.
void Write(const QString& name, const QByteArray& content, QFileDevice::Permissions permissions)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

} // namespace

class TestDatabaseSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaultsWithoutFiles();
    void readsSectionDatabase();
    void passwordFileOnlyTheUserMayRead();
};

void TestDatabaseSettings::defaultsWithoutFiles()
{
    QTemporaryDir dir;
    SetPathGlobals(dir.path());
    DatabaseSettings settings;
    // Neither file exists in the empty directory, so no refusal comes back and every field keeps
    // its default.
    QVERIFY(!LoadDatabaseSettings(dir.filePath("ZIzud.Ini"), dir.filePath("pw"), settings));
    // The default path is relative to ExeDir, which SetPathGlobals above derived from the
    // temporary directory.
    QCOMPARE(QString::fromStdString(settings.Path), ExeDir + "DATABASE/ZOVADU_RUDOVU.FDB");
    QCOMPARE(settings.User, std::string("SYSDBA"));
    QCOMPARE(settings.Password, std::string());
}

void TestDatabaseSettings::readsSectionDatabase()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("ZIzud.Ini");
    // The DEFAULT section, the comment line and CRLF endings must be skipped. Section and key
    // names match without regard to case, and values lose surrounding spaces and double quotes.
    Write(ini,
          "[DEFAULT]\r\nProxyPort=8080\r\n; comment\r\n[database]\r\n"
          "path = localhost:/srv/db/ECZANE.FDB \r\nUSER=\"ECZACI\"\r\n",
          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    DatabaseSettings settings;
    // A world-readable ini is not refused, and the missing password file is no refusal either.
    QVERIFY(!LoadDatabaseSettings(ini, dir.filePath("pw"), settings));
    QCOMPARE(settings.Path, std::string("localhost:/srv/db/ECZANE.FDB"));
    QCOMPARE(settings.User, std::string("ECZACI"));
}

void TestDatabaseSettings::passwordFileOnlyTheUserMayRead()
{
    QTemporaryDir dir;
    const QString pw = dir.filePath("database-password");
    // Only the owner may read it, so the password is accepted, and the trailing newline is
    // dropped.
    Write(pw, "s3cret\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    DatabaseSettings settings;
    QVERIFY(!LoadDatabaseSettings(dir.filePath("none.ini"), pw, settings));
    QCOMPARE(settings.Password, std::string("s3cret"));

    // Same content, now readable by others, so this load is refused.
    Write(pw, "s3cret\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const auto refused = LoadDatabaseSettings(dir.filePath("none.ini"), pw, settings);
    QVERIFY(refused.has_value());
    // The refusal message names the file but never repeats the password.
    QVERIFY(refused->contains(pw));
    QVERIFY(!refused->contains("s3cret"));
    // A refusal also clears the password that the first call had loaded into the same settings
    // object.
    QCOMPARE(settings.Password, std::string());
}

QTEST_GUILESS_MAIN(TestDatabaseSettings)
#include "tst_databasesettings.moc"
