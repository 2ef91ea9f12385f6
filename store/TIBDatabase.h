#pragma once

#include "store/FbClient.h"

#include <string>
#include <vector>

class TIBTransaction;
class TIBDataSet;

// The connection to the pharmacy database. A DatabaseName that is a file path opens it with
// the embedded engine; "host:path" goes through a Firebird server. The parameters are sent in
// this order: user name, password (only when one is set), character set WIN1254, sweep
// interval 20000, forced writes on. Statements are of SQL dialect 1.
class TIBDatabase
{
public:
    TIBDatabase() = default;
    ~TIBDatabase();
    TIBDatabase(const TIBDatabase&) = delete;
    TIBDatabase& operator=(const TIBDatabase&) = delete;

    std::string DatabaseName;
    std::string UserName = "SYSDBA";
    std::string Password; // a secret: never logged or shown

    void Open();
    // Closes every query, commits every active transaction (their default action) and
    // detaches. Errors on the way are swallowed: the connection may be gone already.
    void Close() noexcept;
    bool Connected() const { return static_cast<bool>(attachment_); }

    // One user name per current attachment to the database, this one included.
    std::vector<std::string> UserNames();

    Firebird::IAttachment* Attachment();

private:
    friend class TIBTransaction;
    friend class TIBDataSet;
    std::vector<TIBTransaction*> transactions_;
    std::vector<TIBDataSet*> dataSets_;
    fb::Ref<Firebird::IAttachment> attachment_;
};
