/*
 * Writes one prescription's rows straight through the Firebird object interface, in one of two
 * forms. The constructor attaches, builds the transaction parameter block kept in tpb_ for reuse,
 * and prepares the statements inside a short transaction, choosing Prepare or PrepareAsRecorded by
 * form_. RecordOne starts a transaction and gets the header key: in Minimal from the insert's
 * RETURNING, in AsRecorded from a separate generator select. It then inserts the header, lets
 * ExecuteLines insert three lines carrying that key, and commits. The buffers and their offsets
 * are filled once at preparation, and each call rewrites only the key and the line number.
 */
#include "DirectInserts.h"

#include "store/NamedParams.h"
#include "store/PrescriptionStore.h"

#include <cstring>
#include <ibase.h>

using namespace Firebird;

namespace {

// Fills every parameter of an input message with a plain value of its type: text "H" (as long as
// the column allows), number 1, the date 2024-01-15. A test of what the database costs, not of
// what it stores.
std::vector<unsigned char> PlainValues(IMessageMetadata* meta, fb::Status& status)
{
    // The buffer is sized from the metadata, so the offsets from getOffset and getNullOffset index
    // straight into it.
    std::vector<unsigned char> buffer(meta->getMessageLength(status.Get()));
    const unsigned count = meta->getCount(status.Get());
    for (unsigned i = 0; i < count; ++i) {
        unsigned char* at = buffer.data() + meta->getOffset(status.Get(), i);
        // A zero null indicator marks every parameter as not null.
        std::memset(buffer.data() + meta->getNullOffset(status.Get(), i), 0, sizeof(short));
        // The low bit of a type code flags a nullable column, so masking it off lets one case
        // cover both the nullable and the not-null form of a type.
        switch (meta->getType(status.Get(), i) & ~1u) {
        // A varying value is a 2-byte length followed by its bytes, here length 1 and the single
        // byte 'H'.
        case SQL_VARYING: {
            const short length = 1;
            std::memcpy(at, &length, sizeof length);
            at[sizeof length] = 'H';
            break;
        }
        case SQL_TEXT:
            // Fixed-length text is filled with 'H' over its whole declared length.
            std::memset(at, 'H', meta->getLength(status.Get(), i));
            break;
        case SQL_SHORT: {
            const short one = 1;
            std::memcpy(at, &one, sizeof one);
            break;
        }
        case SQL_LONG: {
            const ISC_LONG one = 1;
            std::memcpy(at, &one, sizeof one);
            break;
        }
        case SQL_INT64: {
            const ISC_INT64 one = 1;
            std::memcpy(at, &one, sizeof one);
            break;
        }
        case SQL_FLOAT: {
            const float one = 1;
            std::memcpy(at, &one, sizeof one);
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            const double one = 1;
            std::memcpy(at, &one, sizeof one);
            break;
        }
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP day{fb::Util()->encodeDate(2024, 1, 15), 0};
            std::memcpy(at, &day, sizeof day);
            break;
        }
        case SQL_TYPE_DATE: {
            const ISC_DATE day = fb::Util()->encodeDate(2024, 1, 15);
            std::memcpy(at, &day, sizeof day);
            break;
        }
        // Any other type keeps the zero bytes the buffer was created with.
        default:
            break;
        }
    }
    // Errors from the metadata calls are checked once here, after the loop, not call by call.
    status.Check();
    return buffer;
}

// The offset of the first parameter of that name.
unsigned ParamOffset(const NamedParams& params, IMessageMetadata* meta, const char* name,
                     fb::Status& status)
{
    // Relies on the parsed names being in the same order as the statement's parameters, so entry i
    // of Names is parameter i of the metadata.
    for (unsigned i = 0; i < params.Names.size(); ++i) {
        if (params.Names[i] == name) {
            return meta->getOffset(status.Get(), i);
        }
    }
    // With no name matching, the result is 0.
    return 0;
}

} // namespace

DirectInserts::DirectInserts(const std::string& path, Form form) : form_(form)
{
    // Forced writes make each commit wait for the disk, which is part of the cost being measured.
    fb::ParameterBlock dpb(IXpbBuilder::DPB);
    dpb.String(isc_dpb_user_name, "SYSDBA")
        .String(isc_dpb_lc_ctype, "WIN1254")
        .Int(isc_dpb_sweep_interval, 20000)
        .Int(isc_dpb_force_write, 1);
    fb::Ref<IProvider> provider(fb::Master()->getDispatcher());
    attachment_.Reset(
        provider->attachDatabase(status_.Get(), path.c_str(), dpb.Length(), dpb.Buffer()));
    status_.Check();
    fb::ParameterBlock tpb(IXpbBuilder::TPB);
    // Read committed with record versions and no wait: each transaction sees committed rows, and a
    // lock conflict fails at once instead of blocking.
    tpb.Tag(isc_tpb_read_committed).Tag(isc_tpb_rec_version).Tag(isc_tpb_nowait);
    // The block is copied out so that every transaction RecordOne starts reuses the same bytes
    // without rebuilding them.
    tpb_.assign(tpb.Buffer(), tpb.Buffer() + tpb.Length());

    // The statements are prepared inside their own transaction, which is committed right after;
    // RecordOne starts a fresh one for each prescription.
    fb::Ref<ITransaction> prepare(attachment_->startTransaction(
        status_.Get(), static_cast<unsigned>(tpb_.size()), tpb_.data()));
    status_.Check();
    if (form_ == Form::Minimal) {
        Prepare(prepare.get());
    } else {
        PrepareAsRecorded(prepare.get());
    }
    prepare->commit(status_.Get());
    status_.Check();
    prepare.Forget();
}

void DirectInserts::Prepare(ITransaction* transaction)
{
    const char* headerSql =
        "insert into RECETE (KAYNO, RECTAR, ALISTAR, BAGKURNO, KARNENO, YAKKOD, SAGKURKOD, "
        "DOKDIPNO, RECTIP, ISLEMNO, HASTAAD, HASTASOYAD, RECTUTAR, HKPTUTAR, ISKTUTAR, NETTUTAR, "
        "TCKIMLIKNO, AKTAR, SIL) values (GEN_ID(RECETE, 1), '2024-01-14', '2024-01-15', "
        "'1234567890', '987654321', '0012', '55512345', '1112223334', 'N', '004711', 'AYSE', "
        "'YILMAZ', 123.45, 4.56, 1.23, 117.66, '12345678901', 'H', 'H') RETURNING KAYNO";
    const char* lineSql = "insert into RECHAR (RECID, SIRA, BARKOD, STOKADI, MIKTAR, FIYAT, KADET, "
                          "DOZU) values (?, ?, '8690000000001', 'PAROL', 1, 12.5, 1, 1)";
    // A length of 0 makes the engine read the SQL up to its terminating zero; the 1 is the SQL
    // dialect.
    header_.Reset(attachment_->prepare(status_.Get(), transaction, 0, headerSql, 1, 0));
    status_.Check();
    line_.Reset(attachment_->prepare(status_.Get(), transaction, 0, lineSql, 1, 0));
    status_.Check();
    // In this form the key comes back as the insert's output, so keyMeta_ describes the RETURNING
    // message, not a select's.
    keyMeta_.Reset(header_->getOutputMetadata(status_.Get()));
    lineMeta_.Reset(line_->getInputMetadata(status_.Get()));
    status_.Check();
    keyBuffer_.resize(keyMeta_->getMessageLength(status_.Get()));
    lineBuffer_.resize(lineMeta_->getMessageLength(status_.Get()));
    // Parameters 0 and 1 are the two question marks, RECID first and then SIRA.
    lineKeyOffset_ = lineMeta_->getOffset(status_.Get(), 0);
    lineSiraOffset_ = lineMeta_->getOffset(status_.Get(), 1);
    status_.Check();
}

void DirectInserts::PrepareAsRecorded(ITransaction* transaction)
{
    const auto& recete = PrescriptionStore::ReceteStatements;
    // The generator named by the recorded statements is read with its own select, one round trip
    // before the header insert.
    const std::string keySql = "SELECT GEN_ID(" + recete.Generator + ", 1) FROM RDB$DATABASE";
    const NamedParams header = ParseNamedParams(recete.InsertSQL);
    const NamedParams line = ParseNamedParams(PrescriptionStore::RecharStatements.InsertSQL);
    key_.Reset(attachment_->prepare(status_.Get(), transaction, 0, keySql.c_str(), 1, 0));
    status_.Check();
    header_.Reset(attachment_->prepare(status_.Get(), transaction, 0, header.Sql.c_str(), 1, 0));
    status_.Check();
    line_.Reset(attachment_->prepare(status_.Get(), transaction, 0, line.Sql.c_str(), 1, 0));
    status_.Check();
    keyMeta_.Reset(key_->getOutputMetadata(status_.Get()));
    headerMeta_.Reset(header_->getInputMetadata(status_.Get()));
    lineMeta_.Reset(line_->getInputMetadata(status_.Get()));
    status_.Check();
    keyBuffer_.resize(keyMeta_->getMessageLength(status_.Get()));
    // Every parameter gets a plain value once; only the key and the line number are overwritten
    // for each prescription.
    headerBuffer_ = PlainValues(headerMeta_.get(), status_);
    lineBuffer_ = PlainValues(lineMeta_.get(), status_);
    // The header's key column and the lines' RECID and SIRA are found by name in the parsed
    // parameter lists.
    headerKeyOffset_ = ParamOffset(header, headerMeta_.get(), recete.KeyField.c_str(), status_);
    lineKeyOffset_ = ParamOffset(line, lineMeta_.get(), "RECID", status_);
    lineSiraOffset_ = ParamOffset(line, lineMeta_.get(), "SIRA", status_);
    status_.Check();
}

DirectInserts::~DirectInserts()
{
    // Status is tested with Failed rather than Check, so a failing free or detach does not raise
    // from the destructor.
    for (auto* statement : {&key_, &header_, &line_}) {
        if (*statement) {
            (*statement)->free(status_.Get());
            if (!status_.Failed()) {
                statement->Forget();
            }
        }
    }
    attachment_->detach(status_.Get());
    if (!status_.Failed()) {
        attachment_.Forget();
    }
}

void DirectInserts::RecordOne()
{
    fb::Ref<ITransaction> tr(attachment_->startTransaction(
        status_.Get(), static_cast<unsigned>(tpb_.size()), tpb_.data()));
    status_.Check();
    // The pointer stays valid through the calls below because keyBuffer_ is never resized after
    // preparation.
    const unsigned char* key = keyBuffer_.data() + keyMeta_->getOffset(status_.Get(), 0);
    if (form_ == Form::Minimal) {
        // Minimal: the insert's RETURNING writes the new key straight into keyBuffer_.
        header_->execute(status_.Get(), tr.get(), nullptr, nullptr, keyMeta_.get(),
                         keyBuffer_.data());
        status_.Check();
    } else {
        // Through a cursor, the cheaper way for a select (run as a singleton, the engine raises
        // and catches an exception of its own). Dialect 1: GEN_ID gives a 32-bit integer, as
        // KAYNO is.
        fb::Ref<IResultSet> cursor(
            key_->openCursor(status_.Get(), tr.get(), nullptr, nullptr, keyMeta_.get(), 0));
        status_.Check();
        cursor->fetchNext(status_.Get(), keyBuffer_.data());
        status_.Check();
        cursor->close(status_.Get());
        status_.Check();
        cursor.Forget();
        // The fetched key is copied into the header's key parameter as the 4 bytes of an ISC_LONG.
        std::memcpy(headerBuffer_.data() + headerKeyOffset_, key, sizeof(ISC_LONG));
        header_->execute(status_.Get(), tr.get(), headerMeta_.get(), headerBuffer_.data(), nullptr,
                         nullptr);
        status_.Check();
    }
    // Both forms leave the key at the same place in keyBuffer_, so the lines read it the same way.
    ExecuteLines(tr.get(), key);
    // One commit covers the header and its three lines, so each prescription costs exactly one
    // commit.
    tr->commit(status_.Get());
    status_.Check();
    tr.Forget();
}

void DirectInserts::ExecuteLines(ITransaction* transaction, const unsigned char* key)
{
    // All three lines share the header's key; only SIRA changes, taking the values 1, 2 and 3.
    std::memcpy(lineBuffer_.data() + lineKeyOffset_, key, sizeof(ISC_LONG));
    for (ISC_LONG sira = 1; sira <= 3; ++sira) {
        std::memcpy(lineBuffer_.data() + lineSiraOffset_, &sira, sizeof sira);
        line_->execute(status_.Get(), transaction, lineMeta_.get(), lineBuffer_.data(), nullptr,
                       nullptr);
        status_.Check();
    }
}
