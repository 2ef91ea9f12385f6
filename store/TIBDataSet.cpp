/*
 * Each query or cursor registers with its connection for its lifetime, so TIBDatabase::Close can
 * close and unprepare it.
 */
#include "store/TIBDataSet.h"

#include "store/TIBDatabase.h"
#include "store/TIBTransaction.h"

#include <algorithm>

TIBDataSet::TIBDataSet(TIBDatabase& database, TIBTransaction& transaction)
    : database_(database), transaction_(transaction)
{
    database_.dataSets_.push_back(this);
}

TIBDataSet::~TIBDataSet()
{
    std::erase(database_.dataSets_, this);
}

void TIBDataSet::StartTransactionIfInactive()
{
    if (!transaction_.Active()) {
        transaction_.StartTransaction();
    }
}
