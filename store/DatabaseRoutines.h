#pragma once

#include <QString>
#include <string_view>

class TIBTransaction;
class TIBQuery;
class TIBInsertCursor;
class DatabaseError;

// Makes the transaction active.
void EnsureTransaction(TIBTransaction& transaction);

// Starts the transaction when it is inactive, then commits it fully: afterwards it is inactive
// and the queries that were open in it are closed.
void CommitTransaction(TIBTransaction& transaction);

// Opens the cursor when it is closed and discards a row left pending in it.
void ReadyQuery(TIBInsertCursor& query);

// Posts the pending row. True when nothing was pending or the post succeeded. When it fails:
// with rollBack the transaction is rolled back with retention, with cancelOnFailure the row is
// discarded, then ShowInfoMessage shows failureText, ", Lütfen Destek Aldığınız Velmora
// Bayisine Danışın", CR and the database's own message; with abortOnFailure the calling
// operation ends with the silent abort, otherwise the result is false.
bool PostOrReport(TIBInsertCursor& query, const QString& failureText, bool rollBack,
                  bool abortOnFailure, bool cancelOnFailure);

// failureText, ", Lütfen Destek Aldığınız Velmora Bayisine Danışın", CR and the database's
// own message: how every failed write is reported.
QString FailureMessage(const QString& failureText, const DatabaseError& error);

// Rolls an active transaction back with retention after a failed write; a rollback that fails
// too (the connection lost) is passed over, since the failure is reported anyway.
void RollbackAfterFailure(TIBTransaction& transaction) noexcept;

// The generator's value after adding increment (0 reads it unchanged), in the query's own
// transaction, which is committed afterwards. Errors reach the caller.
int ReadGenerator(TIBQuery& query, std::string_view generator, int increment);

// Sets the generator to the highest value of column in table (0 for an empty table); with a
// type above 0 only rows WHERE TIP = type count. False, without a message, when either statement
// fails; when the select fails the transaction stays active without a commit.
bool SyncGenerator(TIBQuery& query, std::string_view table, std::string_view column,
                   std::string_view generator, int type);
