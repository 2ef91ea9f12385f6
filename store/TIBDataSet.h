#pragma once

class TIBDatabase;
class TIBTransaction;

// What queries and cursors share: the connection and the transaction they run in. A full
// commit or rollback closes them; closing the connection also drops their prepared statements.
class TIBDataSet
{
public:
    TIBDataSet(TIBDatabase& database, TIBTransaction& transaction);
    virtual ~TIBDataSet();
    TIBDataSet(const TIBDataSet&) = delete;
    TIBDataSet& operator=(const TIBDataSet&) = delete;

    virtual bool Active() const = 0;
    virtual void Close() noexcept = 0;

    TIBDatabase& Database() { return database_; }
    TIBTransaction& Transaction() { return transaction_; }

protected:
    friend class TIBDatabase;
    virtual void Unprepare() noexcept = 0;
    // A query used while its transaction is inactive starts it.
    void StartTransactionIfInactive();

private:
    TIBDatabase& database_;
    TIBTransaction& transaction_;
};
