#include "capture/TrafficCapture.h"
#include "capture/TurkishText.h"
#include "common/PathGlobals.h"
#include "support/CaptureFixture.h"
#include "support/Framing.h"
#include "support/Messages.h"

#include <QFile>
#include <QTest>

namespace {

QByteArray RequestChunk()
{
    RequestFields fields;
    fields.Lines = {{"8690000000001"}, {"8690000000002"}};
    fields.Enj = {{"001", "8699999999991"}};
    return FramedMessage(RequestMessage(fields));
}

QByteArray ConfirmationChunk()
{
    ResponseFields fields;
    fields.HastaAd = "\xDE\xDCKR\xDC";       // ŞÜKRÜ
    fields.HastaSoyad = "\xC7" "A\xD0LAR"; // ÇAĞLAR
    fields.Lines = {{"001", "001", "001", "PAROL", "00000001250"}};
    return FramedMessage(ServerUtf8(ResponseMessage(fields)));
}

} // namespace

class TestTrafficCapture : public QObject
{
    Q_OBJECT

private slots:
    void init() { LastLeadByte = 0; }
    void requestThenConfirmationReachesTheRecorder();
    void requestChunkDoesNotRecord();
    void blankChunkTouchesNoFile();
    void messageSplitAcrossChunksIsNotCaptured();
};

void TestTrafficCapture::requestThenConfirmationReachesTheRecorder()
{
    CaptureFixture fixture;
    RecordingRecorder recorder;
    TrafficCapture capture(recorder);

    capture.HxHTTPProxyClientDataAvailable(RequestChunk());
    capture.HxHTTPProxyRemoteDataAvailable(QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
    capture.HxHTTPProxyRemoteDataAvailable(ConfirmationChunk());

    QCOMPARE(recorder.Calls.size(), std::size_t(1));
    const RecordingRecorder::Call& call = recorder.Calls.front();
    QCOMPARE(call.What, RecordingRecorder::Kind::Prescription);
    QCOMPARE(call.Prescription.BagKurNo, std::string("1234567890"));
    // The names came in UTF-8 and are read in Windows-1254 at their positions.
    QCOMPARE(call.Prescription.HastaAd, std::string("\xDE\xDCKR\xDC") + std::string(12, ' '));
    QCOMPARE(call.Prescription.HastaSoyad, std::string("\xC7" "A\xD0LAR") + std::string(11, ' '));
    QCOMPARE(call.Rx, QStringList({"8690000000001|1|2|3|0|", "8690000000002|1|2|3|0|"}));
    QCOMPARE(call.RxEnj, QStringList({"8699999999991|1|0"}));
    QVERIFY(fixture.Messages.isEmpty());
}

void TestTrafficCapture::requestChunkDoesNotRecord()
{
    CaptureFixture fixture;
    RecordingRecorder recorder;
    TrafficCapture capture(recorder);
    // A request coming back from the server side is no answer, and an answer sent by the
    // browser side is no request.
    capture.HxHTTPProxyRemoteDataAvailable(RequestChunk());
    capture.HxHTTPProxyClientDataAvailable(ConfirmationChunk());
    QVERIFY(recorder.Calls.empty());
    QCOMPARE(capture.State().RX.RecordCount(), 0);
}

void TestTrafficCapture::blankChunkTouchesNoFile()
{
    CaptureFixture fixture;
    QFile stale(GzFileName);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    RecordingRecorder recorder;
    TrafficCapture capture(recorder);
    capture.State().MMData.SetText("kept");

    capture.HxHTTPProxyClientDataAvailable(QByteArray(" \r\n\t\0\x01 ", 7));

    QVERIFY(QFile::exists(GzFileName)); // not even the old file was removed
    QCOMPARE(capture.State().MMData.Text(), std::string("kept"));
}

void TestTrafficCapture::messageSplitAcrossChunksIsNotCaptured()
{
    // Chunks are decoded one by one and never put together. Cut in two at any point, the
    // message is captured once when the second piece still holds the whole header field that
    // marks it, or is exactly the compressed body; otherwise it is lost. Neither piece is ever
    // mistaken for anything else.
    CaptureFixture fixture;
    const QByteArray request = RequestChunk();
    const QByteArray confirmation = ConfirmationChunk();
    const qsizetype headerField = confirmation.indexOf("Content-Language");
    const qsizetype body = confirmation.indexOf("\r\n\r\n") + 5; // after the framing byte
    for (qsizetype split = 1; split < confirmation.size(); ++split) {
        RecordingRecorder recorder;
        TrafficCapture capture(recorder);
        capture.HxHTTPProxyClientDataAvailable(request);
        capture.HxHTTPProxyRemoteDataAvailable(confirmation.left(split));
        capture.HxHTTPProxyRemoteDataAvailable(confirmation.mid(split));
        QVERIFY2(recorder.Calls.size() == (split <= headerField || split == body ? 1u : 0u),
                 qPrintable(QStringLiteral("split at %1").arg(split)));
    }
}

QTEST_GUILESS_MAIN(TestTrafficCapture)
#include "tst_trafficcapture.moc"
