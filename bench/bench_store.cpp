// Recording throughput: prescriptions of one header and three lines, each committed with forced
// writes on, through RecordPrescription, beside the same inserts and commits written directly
// on the Firebird client's object interface, in the same run and on the same kind of database.
//
//   build/bin/bench_store [--benchmark_repetitions=5 --benchmark_report_aggregates_only=true]
//
// The databases are created in TEMP when set, else in the system's temporary directory.

#include "DatabaseCreator.h"
#include "DirectInserts.h"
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

void BM_DirectInserts(benchmark::State& bench)
{
    DirectInserts direct(NewDatabase("direct"));
    for (auto _ : bench) {
        direct.RecordOne();
    }
    bench.SetItemsProcessed(bench.iterations());
}

} // namespace

BENCHMARK(BM_DirectInserts)->UseRealTime()->MinTime(3);
BENCHMARK(BM_RecordPrescription)->UseRealTime()->MinTime(3);

BENCHMARK_MAIN();
