// Recording throughput: prescriptions of one header and three lines, each committed with forced
// writes on, through RecordPrescription, beside the same inserts and commits written directly
// on the Firebird client's object interface, in the same run and on the same kind of database.
//
//   build/bin/bench_store [--benchmark_repetitions=5 --benchmark_report_aggregates_only=true]
//
// The databases are created in TEMP when set, else in the system's temporary directory.

#include "DatabaseCreator.h"
#include "SchemaSql.h"
#include "capture/CaptureState.h"
#include "capture/PrescriptionMessages.h"
#include "store/FbClient.h"
#include "store/PrescriptionStore.h"
#include "support/Messages.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <ibase.h>

namespace {

std::string NewDatabase(const char* name)
{
    static QTemporaryDir dir(qEnvironmentVariableIsEmpty("TEMP")
                                 ? QString()
                                 : qEnvironmentVariable("TEMP") + QStringLiteral("/bench-XXXXXX"));
    static int count = 0;
    const QString file = QStringLiteral("%1-%2.fdb").arg(QString::fromLatin1(name)).arg(++count);
    const std::string path = QFile::encodeName(dir.filePath(file)).toStdString();
    CreateDatabase(path, "SYSDBA", "", SchemaSql);
    return path;
}

// A capture state as the response reading leaves it: a request's three lines, a confirmation.
CaptureState ConfirmedPrescription()
{
    class Keep : public PrescriptionRecorder
    {
    public:
        void RecordPrescription(CaptureState&) override {}
        void RecordCancellation(CaptureState&) override {}
    } keep;
    CaptureState state;
    RequestFields request;
    request.Lines = {{"8690000000001"}, {"8690000000002"}, {"8690000000003"}};
    state.MMData.SetText(RequestMessage(request));
    ReadPrescriptionRequest(state);
    ResponseFields response;
    response.Lines = {{"001", "001", "001", "PAROL", "00000001250"},
                      {"001", "001", "001", "AUGMENTIN", "00000004599"},
                      {"001", "001", "001", "MAJEZIK", "00000000990"}};
    state.MMData.SetText(ResponseMessage(response));
    ReadPrescriptionResponse(state, keep);
    return state;
}

void BM_RecordPrescription(benchmark::State& bench)
{
    PrescriptionStore store(nullptr);
    store.IBDB.DatabaseName = NewDatabase("ours");
    store.IBDB.Open();
    const CaptureState confirmed = ConfirmedPrescription();
    for (auto _ : bench) {
        CaptureState state = confirmed;
        store.RecordPrescription(state);
    }
    bench.SetItemsProcessed(bench.iterations());
}

void Check(fb::Status& status)
{
    status.Check();
}

void BM_DirectInserts(benchmark::State& bench)
{
    using namespace Firebird;
    fb::Status status;
    const std::string path = NewDatabase("direct");
    fb::ParameterBlock dpb(IXpbBuilder::DPB);
    dpb.String(isc_dpb_user_name, "SYSDBA")
        .String(isc_dpb_lc_ctype, "WIN1254")
        .Int(isc_dpb_sweep_interval, 20000)
        .Int(isc_dpb_force_write, 1);
    fb::Ref<IProvider> provider(fb::Master()->getDispatcher());
    fb::Ref<IAttachment> att(provider->attachDatabase(status.Get(), path.c_str(), dpb.Length(), dpb.Buffer()));
    Check(status);
    fb::ParameterBlock tpb(IXpbBuilder::TPB);
    tpb.Tag(isc_tpb_read_committed).Tag(isc_tpb_rec_version).Tag(isc_tpb_nowait);

    struct Header
    {
        ISC_TIMESTAMP alistar, rectar;
        short nAlistar, nRectar;
    };
    const char* headerSql =
        "insert into RECETE (KAYNO, RECTAR, ALISTAR, BAGKURNO, KARNENO, YAKKOD, SAGKURKOD, "
        "DOKDIPNO, RECTIP, ISLEMNO, HASTAAD, HASTASOYAD, RECTUTAR, HKPTUTAR, ISKTUTAR, NETTUTAR, "
        "TCKIMLIKNO, AKTAR, SIL) values (GEN_ID(RECETE, 1), '2024-01-14', '2024-01-15', "
        "'1234567890', '987654321', '0012', '55512345', '1112223334', 'N', '004711', 'AYSE', "
        "'YILMAZ', 123.45, 4.56, 1.23, 117.66, '12345678901', 'H', 'H') RETURNING KAYNO";
    const char* lineSql = "insert into RECHAR (RECID, SIRA, BARKOD, STOKADI, MIKTAR, FIYAT, KADET, "
                          "DOZU) values (?, ?, '8690000000001', 'PAROL', 1, 12.5, 1, 1)";
    fb::Ref<ITransaction> prep(att->startTransaction(status.Get(), tpb.Length(), tpb.Buffer()));
    Check(status);
    fb::Ref<IStatement> header(att->prepare(status.Get(), prep.get(), 0, headerSql, 1, 0));
    Check(status);
    fb::Ref<IStatement> line(att->prepare(status.Get(), prep.get(), 0, lineSql, 1, 0));
    Check(status);
    prep->commit(status.Get());
    Check(status);
    prep.Forget();

    fb::Ref<IMessageMetadata> keyMeta(header->getOutputMetadata(status.Get()));
    Check(status);
    std::vector<unsigned char> key(keyMeta->getMessageLength(status.Get()));
    fb::Ref<IMessageMetadata> lineMeta(line->getInputMetadata(status.Get()));
    Check(status);
    std::vector<unsigned char> lineBuffer(lineMeta->getMessageLength(status.Get()));
    const unsigned recIdOffset = lineMeta->getOffset(status.Get(), 0);
    const unsigned siraOffset = lineMeta->getOffset(status.Get(), 1);

    for (auto _ : bench) {
        fb::Ref<ITransaction> tr(att->startTransaction(status.Get(), tpb.Length(), tpb.Buffer()));
        Check(status);
        header->execute(status.Get(), tr.get(), nullptr, nullptr, keyMeta.get(), key.data());
        Check(status);
        std::memcpy(lineBuffer.data() + recIdOffset, key.data() + keyMeta->getOffset(status.Get(), 0),
                    sizeof(ISC_LONG));
        for (ISC_LONG sira = 1; sira <= 3; ++sira) {
            std::memcpy(lineBuffer.data() + siraOffset, &sira, sizeof sira);
            line->execute(status.Get(), tr.get(), lineMeta.get(), lineBuffer.data(), nullptr, nullptr);
            Check(status);
        }
        tr->commit(status.Get());
        Check(status);
        tr.Forget();
    }
    bench.SetItemsProcessed(bench.iterations());
    header->free(status.Get());
    header.Forget();
    line->free(status.Get());
    line.Forget();
    att->detach(status.Get());
    att.Forget();
}

} // namespace

BENCHMARK(BM_DirectInserts)->UseRealTime()->MinTime(3);
BENCHMARK(BM_RecordPrescription)->UseRealTime()->MinTime(3);

BENCHMARK_MAIN();
