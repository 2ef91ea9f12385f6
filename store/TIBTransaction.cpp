#include "store/TIBTransaction.h"

#include "store/TIBDataSet.h"
#include "store/TIBDatabase.h"

#include <algorithm>
#include <array>
#include <ibase.h>

TIBTransaction::TIBTransaction(TIBDatabase& database) : database_(database)
{
    database_.transactions_.push_back(this);
}

TIBTransaction::~TIBTransaction()
{
    EndAtClose();
    std::erase(database_.transactions_, this);
}

void TIBTransaction::StartTransaction()
{
    if (Active()) {
        return;
    }
    // Read committed, the newest committed version of a row, no waiting on locks.
    static const std::array<unsigned char, 4> tpb{isc_tpb_version3, isc_tpb_read_committed,
                                                   isc_tpb_rec_version, isc_tpb_nowait};
    fb::Status status;
    fb::Ref<Firebird::ITransaction> transaction(database_.Attachment()->startTransaction(
        status.Get(), static_cast<unsigned>(tpb.size()), tpb.data()));
    status.Check();
    transaction_ = std::move(transaction);
}

Firebird::ITransaction* TIBTransaction::Handle()
{
    if (!transaction_) {
        throw DatabaseError("Transaction is not active", {});
    }
    return transaction_.get();
}

void TIBTransaction::CloseDataSets() noexcept
{
    for (TIBDataSet* dataSet : database_.dataSets_) {
        if (&dataSet->Transaction() == this) {
            dataSet->Close();
        }
    }
}

void TIBTransaction::Commit()
{
    CloseDataSets();
    fb::Status status;
    Handle()->commit(status.Get());
    status.Check();
    transaction_.Forget(); // a successful commit frees it
}

void TIBTransaction::Rollback()
{
    CloseDataSets();
    fb::Status status;
    Handle()->rollback(status.Get());
    status.Check();
    transaction_.Forget();
}

void TIBTransaction::CommitRetaining()
{
    fb::Status status;
    Handle()->commitRetaining(status.Get());
    status.Check();
}

void TIBTransaction::RollbackRetaining()
{
    fb::Status status;
    Handle()->rollbackRetaining(status.Get());
    status.Check();
}

void TIBTransaction::EndAtClose() noexcept
{
    if (!Active()) {
        return;
    }
    CloseDataSets();
    fb::Status status;
    transaction_->commit(status.Get());
    if (!status.Failed()) {
        transaction_.Forget();
    }
    transaction_.Reset();
}
