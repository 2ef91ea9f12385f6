#pragma once

#include "store/FbClient.h"

#include <string>
#include <vector>

// The database's own cost of one prescription: one RECETE row with its key from generator
// RECETE, three RECHAR rows and one commit, written directly on the Firebird client's object
// interface with forced writes on — none of the program's own code between.
class DirectInserts
{
public:
    enum class Form
    {
        // The fewest round trips: the key taken inside the insert (GEN_ID ... RETURNING), the
        // values as literals.
        Minimal,
        // The statements the recording issues: the key read first with its own select, then the
        // cursors' insert statements with their parameters.
        AsRecorded,
    };

    explicit DirectInserts(const std::string& path, Form form = Form::Minimal);
    ~DirectInserts();
    DirectInserts(const DirectInserts&) = delete;
    DirectInserts& operator=(const DirectInserts&) = delete;

    void RecordOne();

private:
    void Prepare(Firebird::ITransaction* transaction);
    void PrepareAsRecorded(Firebird::ITransaction* transaction);
    void ExecuteLines(Firebird::ITransaction* transaction, const unsigned char* key);

    Form form_;
    fb::Status status_;
    fb::Ref<Firebird::IAttachment> attachment_;
    fb::Ref<Firebird::IStatement> key_; // AsRecorded: the generator's next value
    fb::Ref<Firebird::IStatement> header_;
    fb::Ref<Firebird::IStatement> line_;
    fb::Ref<Firebird::IMessageMetadata> keyMeta_;
    fb::Ref<Firebird::IMessageMetadata> headerMeta_;
    fb::Ref<Firebird::IMessageMetadata> lineMeta_;
    std::vector<unsigned char> keyBuffer_;
    std::vector<unsigned char> headerBuffer_;
    std::vector<unsigned char> lineBuffer_;
    unsigned headerKeyOffset_ = 0;
    unsigned lineKeyOffset_ = 0;
    unsigned lineSiraOffset_ = 0;
    std::vector<unsigned char> tpb_;
};
