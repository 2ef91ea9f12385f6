// Opening the list window over 100,000 stored prescriptions: the time until the first screen
// of rows is shown and the memory it takes, beside fetching every row at once, in one run.
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_reclist [ROWS]
//
// The database is made in TEMP when set, else in the system's temporary directory.

#include "DatabaseCreator.h"
#include "SchemaSql.h"
#include "review/TFrmRecList.h"
#include "store/TIBDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

// Resident set size in KiB, read from the VmRSS line of /proc/self/status; 0 when no such line is
// found.
long RssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // After the label, the first space-separated field of the trimmed rest is the number,
            // followed by its unit.
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

void Fill(TIBDatabase& db, int rows)
{
    // All rows go in under one transaction with a single commit at the end, so filling does not
    // pay a commit per row.
    TIBTransaction tr(db);
    TIBQuery insert(db, tr);
    insert.SetSQL("INSERT INTO RECETE (KAYNO, ALISTAR, BAGKURNO, KARNENO, HASTAAD, HASTASOYAD, "
                  "ISLEMNO, NETTUTAR, RECTUTAR, AKTAR, SIL, TCKIMLIKNO) VALUES (:K, '2024-01-15', "
                  "'1234567890', '987654321', 'AYSE', 'YILMAZ', :I, 117.66, 123.45, 'H', 'H', "
                  "'12345678901')");
    for (int k = 1; k <= rows; ++k) {
        insert.SetParam("K", std::int64_t(k));
        // ISLEMNO is 100000 + k as text, for example "100001" for the first row, so every row
        // differs.
        insert.SetParam("I", std::to_string(100000 + k));
        insert.ExecSQL();
    }
    tr.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir(qEnvironmentVariableIsEmpty("TEMP") ? QString()
                      : qEnvironmentVariable("TEMP") + QStringLiteral("/bench-XXXXXX"));
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("list.fdb"))).toStdString();
    CreateDatabase(path, "SYSDBA", "", SchemaSql);
    TIBDatabase db;
    db.DatabaseName = path;
    db.Open();
    Fill(db, rows);
    std::printf("%d prescriptions stored\n", rows);

    // Warm the engine's cache the same way for both: one full pass first.
    {
        TIBTransaction tr(db);
        TIBQuery all(db, tr);
        all.SetSQL("SELECT COUNT(*) FROM RECETE");
        // Opening the count query makes the engine run the full pass; its result is never read.
        all.Open();
    }

    // Memory is measured as the growth from just before the window is built.
    const long rssBefore = RssKiB();
    QElapsedTimer timer;
    timer.start();
    FrmRecList = new TFrmRecList(db);
    FrmRecList->show();
    // One pass of the event loop lets the window lay out and fetch its first screen before the
    // clock is read.
    QCoreApplication::processEvents();
    const qint64 firstScreen = timer.nsecsElapsed();
    // The grid model's row count is the number of rows fetched so far, not the table's size.
    const int shown = FrmRecList->DAOGrid1->model()->rowCount();
    const long rssList = RssKiB() - rssBefore;
    FrmRecList->close();
    // Runs pending deferred deletions so that objects scheduled for deletion are gone before the
    // second measurement starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const long rssBeforeAll = RssKiB();
    timer.restart();
    std::vector<std::vector<FbValue>> everything;
    {
        TIBTransaction tr(db);
        TIBQuery all(db, tr);
        // Every matching row is read and each field is copied into memory, so the RSS growth is
        // the cost of holding all rows at once.
        all.SetSQL("SELECT * FROM RECETE WHERE (AKTAR = 'H') ORDER BY KAYNO");
        for (all.Open(); !all.Eof(); all.Next()) {
            std::vector<FbValue> row;
            for (std::size_t f = 0; f < all.FieldCount(); ++f) {
                row.push_back(all.Field(f));
            }
            everything.push_back(std::move(row));
        }
    }
    const qint64 fetchAll = timer.nsecsElapsed();
    const long rssAll = RssKiB() - rssBeforeAll;

    std::printf("list window, first screen: %.1f ms (%d rows fetched), +%ld KiB RSS\n",
                firstScreen / 1e6, shown, rssList);
    std::printf("fetch all %zu rows:        %.1f ms, +%ld KiB RSS\n", everything.size(),
                fetchAll / 1e6, rssAll);
    // A ratio below 1 means the first screen appeared faster than fetching every row.
    std::printf("ratio: %.3f\n", double(firstScreen) / double(fetchAll));
    return 0;
}
