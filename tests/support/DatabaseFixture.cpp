/*
 * Builds a fresh database in the fixture's temporary directory at construction, then runs each
 * statement or select on a new Connection with its own attachment, transaction and query. Nothing
 * is shared between calls, and each connection is closed when its Connection goes out of scope.
 */
#include "support/DatabaseFixture.h"

#include "DatabaseCreator.h"
#include "SchemaSql.h"
#include "store/TIBDatabase.h"
#include "store/TIBQuery.h"
#include "store/TIBTransaction.h"

#include <QFile>

DatabaseFixture::DatabaseFixture()
    : path_(QFile::encodeName(dir_.filePath(QStringLiteral("ZOVADU_RUDOVU.FDB"))).toStdString())
{
    CreateDatabase(path_, "SYSDBA", "", SchemaSql);
}

namespace {

// A connection of its own with one transaction and one query on it.
struct Connection
{
    explicit Connection(const std::string& path, const std::string& sql)
    {
        db.DatabaseName = path;
        db.Open();
        query.SetSQL(sql);
    }
    // Kept in this order because members are built top-down: transaction takes db, and query takes
    // both.
    TIBDatabase db;
    TIBTransaction transaction{db};
    TIBQuery query{db, transaction};
};

} // namespace

void DatabaseFixture::Execute(const std::string& sql) const
{
    Connection c(path_, sql);
    c.query.ExecSQL();
    c.transaction.Commit();
}

QStringList DatabaseFixture::RowsIn(const std::string& path, const std::string& sql)
{
    Connection c(path, sql);
    TIBQuery& query = c.query;
    QStringList rows;
    for (query.Open(); !query.Eof(); query.Next()) {
        QStringList values;
        for (std::size_t i = 0; i < query.FieldCount(); ++i) {
            const FbValue value = query.Field(i);
            // A NULL field reads as the text null, so a row with a null middle column reads like
            // 1|null|x.
            values << (IsNull(value) ? QStringLiteral("null")
                                     : QString::fromLatin1(AsText(value)));
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}
