#include "DirectInserts.h"

#include <cstring>
#include <ibase.h>

using namespace Firebird;

DirectInserts::DirectInserts(const std::string& path)
{
    fb::ParameterBlock dpb(IXpbBuilder::DPB);
    dpb.String(isc_dpb_user_name, "SYSDBA")
        .String(isc_dpb_lc_ctype, "WIN1254")
        .Int(isc_dpb_sweep_interval, 20000)
        .Int(isc_dpb_force_write, 1);
    fb::Ref<IProvider> provider(fb::Master()->getDispatcher());
    attachment_.Reset(provider->attachDatabase(status_.Get(), path.c_str(), dpb.Length(), dpb.Buffer()));
    status_.Check();
    fb::ParameterBlock tpb(IXpbBuilder::TPB);
    tpb.Tag(isc_tpb_read_committed).Tag(isc_tpb_rec_version).Tag(isc_tpb_nowait);
    tpb_.assign(tpb.Buffer(), tpb.Buffer() + tpb.Length());

    const char* headerSql =
        "insert into RECETE (KAYNO, RECTAR, ALISTAR, BAGKURNO, KARNENO, YAKKOD, SAGKURKOD, "
        "DOKDIPNO, RECTIP, ISLEMNO, HASTAAD, HASTASOYAD, RECTUTAR, HKPTUTAR, ISKTUTAR, NETTUTAR, "
        "TCKIMLIKNO, AKTAR, SIL) values (GEN_ID(RECETE, 1), '2024-01-14', '2024-01-15', "
        "'1234567890', '987654321', '0012', '55512345', '1112223334', 'N', '004711', 'AYSE', "
        "'YILMAZ', 123.45, 4.56, 1.23, 117.66, '12345678901', 'H', 'H') RETURNING KAYNO";
    const char* lineSql = "insert into RECHAR (RECID, SIRA, BARKOD, STOKADI, MIKTAR, FIYAT, KADET, "
                          "DOZU) values (?, ?, '8690000000001', 'PAROL', 1, 12.5, 1, 1)";
    fb::Ref<ITransaction> prepare(
        attachment_->startTransaction(status_.Get(), static_cast<unsigned>(tpb_.size()), tpb_.data()));
    status_.Check();
    header_.Reset(attachment_->prepare(status_.Get(), prepare.get(), 0, headerSql, 1, 0));
    status_.Check();
    line_.Reset(attachment_->prepare(status_.Get(), prepare.get(), 0, lineSql, 1, 0));
    status_.Check();
    prepare->commit(status_.Get());
    status_.Check();
    prepare.Forget();
    keyMeta_.Reset(header_->getOutputMetadata(status_.Get()));
    lineMeta_.Reset(line_->getInputMetadata(status_.Get()));
    status_.Check();
    key_.resize(keyMeta_->getMessageLength(status_.Get()));
    lineBuffer_.resize(lineMeta_->getMessageLength(status_.Get()));
}

DirectInserts::~DirectInserts()
{
    for (auto* statement : {&header_, &line_}) {
        (*statement)->free(status_.Get());
        if (!status_.Failed()) {
            statement->Forget();
        }
    }
    attachment_->detach(status_.Get());
    if (!status_.Failed()) {
        attachment_.Forget();
    }
}

void DirectInserts::RecordOne()
{
    fb::Ref<ITransaction> tr(
        attachment_->startTransaction(status_.Get(), static_cast<unsigned>(tpb_.size()), tpb_.data()));
    status_.Check();
    header_->execute(status_.Get(), tr.get(), nullptr, nullptr, keyMeta_.get(), key_.data());
    status_.Check();
    std::memcpy(lineBuffer_.data() + lineMeta_->getOffset(status_.Get(), 0),
                key_.data() + keyMeta_->getOffset(status_.Get(), 0), sizeof(ISC_LONG));
    for (ISC_LONG sira = 1; sira <= 3; ++sira) {
        std::memcpy(lineBuffer_.data() + lineMeta_->getOffset(status_.Get(), 1), &sira, sizeof sira);
        line_->execute(status_.Get(), tr.get(), lineMeta_.get(), lineBuffer_.data(), nullptr, nullptr);
        status_.Check();
    }
    tr->commit(status_.Get());
    status_.Check();
    tr.Forget();
}
