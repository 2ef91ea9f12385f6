#pragma once

#include "store/FbClient.h"

#include <string>
#include <vector>

// The database's own cost of one prescription: the same inserts as a recording (one RECETE row
// with its key from the generator, three RECHAR rows) and one commit, written directly on the
// Firebird client's object interface, with forced writes on.
class DirectInserts
{
public:
    explicit DirectInserts(const std::string& path);
    ~DirectInserts();
    DirectInserts(const DirectInserts&) = delete;
    DirectInserts& operator=(const DirectInserts&) = delete;

    void RecordOne();

private:
    fb::Status status_;
    fb::Ref<Firebird::IAttachment> attachment_;
    fb::Ref<Firebird::IStatement> header_;
    fb::Ref<Firebird::IStatement> line_;
    fb::Ref<Firebird::IMessageMetadata> keyMeta_;
    fb::Ref<Firebird::IMessageMetadata> lineMeta_;
    std::vector<unsigned char> key_;
    std::vector<unsigned char> lineBuffer_;
    std::vector<unsigned char> tpb_;
};
