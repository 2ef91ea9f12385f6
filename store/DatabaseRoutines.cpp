/*
 * Small helpers that the forms' data code uses around the transaction, insert-cursor and query
 * wrappers. EnsureTransaction and CommitTransaction start and end the work, ReadyQuery and
 * PostOrReport bracket a new row, and FailureMessage and RollbackAfterFailure decide how a failed
 * write ends. ReadGenerator and SyncGenerator each run the same sequence on a query: make its
 * transaction active, close the query, set statement text built from checked names, open or
 * execute it, then commit. The commit ends that transaction, so any other query sharing it is
 * closed too.
 */
#include "store/DatabaseRoutines.h"

#include "common/Cp1254.h"
#include "common/ShowInfoMessage.h"
#include "common/SilentAbort.h"
#include "store/TIBInsertCursor.h"
#include "store/TIBQuery.h"
#include "store/TIBTransaction.h"

#include <cctype>
#include <stdexcept>

namespace {

// Names that go into statement texts are the program's own; anything else is refused.
std::string Identifier(std::string_view name)
{
    // Only ASCII letters, digits, '_' and '$' pass; for example "RECETE_NO" is returned as is,
    // while "NO; X" throws for its space and semicolon. The cast to unsigned char keeps bytes
    // above 127 from reaching isalnum as negative values.
    const bool valid = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
    });
    if (!valid) {
        throw std::invalid_argument("not an SQL identifier: " + std::string(name));
    }
    return std::string(name);
}

int AsInteger(const FbValue& value)
{
    return static_cast<int>(AsNumber(value));
}

} // namespace

void EnsureTransaction(TIBTransaction& transaction)
{
    if (!transaction.Active()) {
        transaction.StartTransaction();
    }
}

void CommitTransaction(TIBTransaction& transaction)
{
    EnsureTransaction(transaction);
    if (transaction.Active()) {
        transaction.Commit();
    }
}

void ReadyQuery(TIBInsertCursor& query)
{
    if (!query.Active()) {
        query.Open();
    }
    // The cursor must be open before its state can be read, so opening comes first.
    if (query.GetState() == TIBInsertCursor::State::Insert) {
        query.Cancel();
    }
}

bool PostOrReport(TIBInsertCursor& query, const QString& failureText, bool rollBack,
                  bool abortOnFailure, bool cancelOnFailure)
{
    // Nothing pending means nothing is sent, so no database error can occur here.
    if (query.GetState() != TIBInsertCursor::State::Insert) {
        return true;
    }
    try {
        query.Post();
        return true;
    } catch (const DatabaseError& error) {
        if (rollBack) {
            RollbackAfterFailure(query.Transaction());
        }
        if (cancelOnFailure) {
            query.Cancel();
        }
        // The message is shown before the abort, so the user sees it before the operation unwinds.
        ShowInfoMessage(FailureMessage(failureText, error));
        if (abortOnFailure) {
            AbortSilently();
        }
        return false;
    }
}

QString FailureMessage(const QString& failureText, const DatabaseError& error)
{
    // The engine's text is decoded from code page 1254 before it is appended.
    return failureText + QStringLiteral(", Lütfen Destek Aldığınız Velmora Bayisine Danışın") +
           QLatin1Char('\r') + FromCp1254(error.what());
}

void RollbackAfterFailure(TIBTransaction& transaction) noexcept
{
    // The rollback's own error is caught here so that it cannot replace the failure being
    // reported.
    try {
        if (transaction.Active()) {
            transaction.RollbackRetaining();
        }
    } catch (const DatabaseError&) {
        // The connection is gone; the failure being reported already says so.
    }
}

int ReadGenerator(TIBQuery& query, std::string_view generator, int increment)
{
    EnsureTransaction(query.Transaction());
    // The query may still be open from an earlier statement, and its text can only be replaced
    // once it is closed.
    query.Close();
    // For example, generator "G" with increment 1 gives "SELECT GEN_ID(G,1) FROM RDB$DATABASE";
    // that system table has a single row, so there is one value.
    query.SetSQL("SELECT GEN_ID(" + Identifier(generator) + "," + std::to_string(increment) +
                 ") FROM RDB$DATABASE");
    query.Open();
    // The value is read before the commit, because committing closes the open result.
    const int value = AsInteger(query.Field(0));
    CommitTransaction(query.Transaction());
    return value;
}

bool SyncGenerator(TIBQuery& query, std::string_view table, std::string_view column,
                   std::string_view generator, int type)
{
    EnsureTransaction(query.Transaction());
    query.Close();
    std::string sql = "SELECT MAX(" + Identifier(column) + ") FROM " + Identifier(table);
    if (type > 0) {
        // With type 3 the text becomes "SELECT MAX(column) FROM table\r\n WHERE TIP = 3".
        sql += "\r\n WHERE TIP = " + std::to_string(type);
    }
    query.SetSQL(sql);
    try {
        query.Open();
    } catch (const DatabaseError&) {
        return false;
    }
    const int highest = AsInteger(query.Field(0));
    query.Close();

    bool result = true;
    // If the highest value is 57, the statement is "SET GENERATOR name TO 57".
    query.SetSQL("SET GENERATOR " + Identifier(generator) + " TO " + std::to_string(highest));
    try {
        query.ExecSQL();
    } catch (const DatabaseError&) {
        result = false;
    }
    // The commit runs even when SET GENERATOR failed.
    CommitTransaction(query.Transaction());
    return result;
}
