// Per-chunk cost of the capture entry, beside the cost of writing and removing one 64 KB file in
// the same directory (the floor: every chunk goes through the temporary files).
//
//   build/bin/bench_capture [--benchmark_repetitions=5 --benchmark_report_aggregates_only=true]
//
// The directory is TEMP when set, else the system's temporary directory.

#include "capture/PrescriptionRecorder.h"
#include "capture/TrafficCapture.h"
#include "common/PathGlobals.h"
#include "support/Framing.h"
#include "support/Messages.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

// Discards every record, so the benchmarks time the capture's own work without any store behind
// it.
class NullRecorder : public PrescriptionRecorder
{
public:
    void RecordPrescription(CaptureState&) override {}
    void RecordCancellation(CaptureState&) override {}
};

QTemporaryDir& BenchDir()
{
    // One directory is shared by all benchmarks, created on first use and removed at exit. When
    // TEMP is unset, an empty template lets QTemporaryDir use the system's temporary directory.
    static QTemporaryDir dir(qEnvironmentVariableIsEmpty("TEMP")
                                 ? QString()
                                 : qEnvironmentVariable("TEMP") + QStringLiteral("/bench-XXXXXX"));
    return dir;
}

void UseBenchDir()
{
    // Points the capture's global file names into that directory, so its temporary files land
    // beside the floor benchmark's file.
    GzFileName = BenchDir().filePath(QStringLiteral("StreamZARO.Gz"));
    TxtFileName = BenchDir().filePath(QStringLiteral("StreamZARO.Txt"));
}

QByteArray DecodableMessage1KB()
{
    RequestFields fields;
    for (int i = 0; i < 15; ++i) {
        // Fifteen request lines with the barcodes "8690000000010" through "8690000000024".
        fields.Lines.push_back({"86900000000" + std::to_string(10 + i)});
    }
    return FramedMessage(RequestMessage(fields));
}

QByteArray BinaryChunk64KB()
{
    // A fixed seed gives the same 64 KiB of bytes in every run.
    std::mt19937 random(1171);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (char& c : chunk) {
        c = static_cast<char>(random() & 0xFF);
    }
    return chunk;
}

QByteArray TextChunk64KB()
{
    // Text that starts like an HTTP response, padded with repeated prose and cut to exactly 65536
    // bytes.
    QByteArray chunk("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body><p>");
    chunk += "The header field Content-length tells the size of the body. ";
    while (chunk.size() < 64 * 1024) {
        chunk += "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod. ";
    }
    chunk.truncate(64 * 1024);
    return chunk;
}

void RunCapture(benchmark::State& state, const QByteArray& chunk)
{
    UseBenchDir();
    NullRecorder recorder;
    TrafficCapture capture(recorder);
    // The same chunk is fed on every iteration, as one data event from the proxy's client.
    for (auto _ : state) {
        capture.HxHTTPProxyClientDataAvailable(chunk);
    }
    // Reporting bytes lets the library print a throughput beside the time per chunk.
    state.SetBytesProcessed(state.iterations() * chunk.size());
}

void BM_Capture_DecodableMessage1KB(benchmark::State& state)
{
    RunCapture(state, DecodableMessage1KB());
}

void BM_Capture_BinaryChunk64KB(benchmark::State& state)
{
    RunCapture(state, BinaryChunk64KB());
}

void BM_Capture_TextWithContentLength64KB(benchmark::State& state)
{
    RunCapture(state, TextChunk64KB());
}

void BM_Floor_WriteAndRemove64KBFile(benchmark::State& state)
{
    const QByteArray chunk = BinaryChunk64KB();
    const QString name = BenchDir().filePath(QStringLiteral("floor.bin"));
    for (auto _ : state) {
        QFile file(name);
        // Unbuffered, so each write reaches the file at once; the open, write, close and remove
        // together make the per-chunk floor.
        file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        file.write(chunk);
        file.close();
        QFile::remove(name);
    }
    state.SetBytesProcessed(state.iterations() * chunk.size());
}

} // namespace

BENCHMARK(BM_Floor_WriteAndRemove64KBFile);
BENCHMARK(BM_Capture_DecodableMessage1KB);
BENCHMARK(BM_Capture_BinaryChunk64KB);
BENCHMARK(BM_Capture_TextWithContentLength64KB);

BENCHMARK_MAIN();
