#pragma once

#include "store/FbClient.h"

class TIBDatabase;

// A transaction on the connection with "read_committed", "rec_version" and "nowait": it sees
// what others committed, reads the last committed version of a row another transaction is
// changing, and fails at once on a locked row. Its default action is commit: a transaction
// still active when it is destroyed or the connection closes is committed.
class TIBTransaction
{
public:
    explicit TIBTransaction(TIBDatabase& database);
    ~TIBTransaction();
    TIBTransaction(const TIBTransaction&) = delete;
    TIBTransaction& operator=(const TIBTransaction&) = delete;

    bool Active() const { return static_cast<bool>(transaction_); }
    void StartTransaction();

    // A full commit or rollback ends the transaction and closes the queries open in it.
    void Commit();
    void Rollback();
    // With retention the unit of work ends but the transaction and its queries stay.
    void CommitRetaining();
    void RollbackRetaining();

    Firebird::ITransaction* Handle();
    TIBDatabase& Database() { return database_; }

private:
    friend class TIBDatabase;
    void CloseDataSets() noexcept;
    void EndAtClose() noexcept; // the default action, errors swallowed

    TIBDatabase& database_;
    fb::Ref<Firebird::ITransaction> transaction_;
};
