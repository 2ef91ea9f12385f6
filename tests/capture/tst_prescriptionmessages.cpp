#include "capture/CaptureState.h"
#include "capture/PrescriptionMessages.h"
#include "support/CaptureFixture.h"
#include "support/Messages.h"

#include <QTest>

namespace {

RequestFields ThreeLineRequest()
{
    RequestFields fields;
    fields.Lines = {{"8690000000001"}, {"8690000000002", "002", "001", "004"}, {"8690000000003"}};
    fields.Enj = {{"001", "8699999999991"}};
    return fields;
}

} // namespace

class TestPrescriptionMessages : public QObject
{
    Q_OBJECT

private slots:
    void requestFillsHeaderAndLines();
    void requestWithoutCodeOrStatusChangesNothing_data();
    void requestWithoutCodeOrStatusChangesNothing();
    void requestPositionsCountFromTheCode();
    void controlCharacterIsRemovedBeforeCounting();
    void requestOfExactlyTheHeader();
    void shortRequestFillsWhatExists();
    void confirmationFillsResponseFieldsAndRecords();
    void cancellationIsHandedOnAsDecoded();
    void responseIgnored_data();
    void responseIgnored();
};

void TestPrescriptionMessages::requestFillsHeaderAndLines()
{
    CaptureState state;
    state.CapturedPrescription.IslemNo = "000099"; // response fields stay as they were
    state.MMData.SetText(RequestMessage(ThreeLineRequest()));
    ReadPrescriptionRequest(state);

    const TCapturedPrescription& c = state.CapturedPrescription;
    QCOMPARE(c.AlisTar, 45306);
    QCOMPARE(c.BagKurNo, std::string("1234567890"));
    QCOMPARE(c.YakKod, std::string("0012"));
    QCOMPARE(c.KarneNo, std::string("987654321"));
    QCOMPARE(c.SagKurKod, std::string("55512345"));
    QCOMPARE(c.RecTar, 45305);
    QCOMPARE(c.DokDipNo, std::string("1112223334"));
    QCOMPARE(c.RecTip, std::string("N"));
    QCOMPARE(c.EnjLines, std::string("0018699999999991") + std::string(32, '0'));
    QCOMPARE(c.IslemNo, std::string("000099"));

    QVERIFY(state.MMData.Text().starts_with("8690000000001001002003"));
    QCOMPARE(RxRows(state.RX), QStringList({"8690000000001|1|2|3|0|", "8690000000002|2|1|4|0|",
                                            "8690000000003|1|2|3|0|"}));
    QCOMPARE(RxEnjRows(state.RXENJ), QStringList({"8699999999991|1|0"}));
}

void TestPrescriptionMessages::requestWithoutCodeOrStatusChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");

    std::string message = RequestMessage(ThreeLineRequest());
    std::string noStatus = message;
    noStatus.replace(8, 3, "   ");
    std::string noCode = message;
    noCode.replace(0, 8, "JP002209");
    QTest::addRow("code but no 32I anywhere") << QByteArray::fromStdString(noStatus);
    QTest::addRow("32I but no code") << QByteArray::fromStdString(noCode);
}

void TestPrescriptionMessages::requestWithoutCodeOrStatusChangesNothing()
{
    QFETCH(QByteArray, text);
    CaptureState state;
    state.CapturedPrescription.BagKurNo = "earlier";
    state.RX.Append();
    state.RX.SetString("BARKOD", "earlier");
    state.RX.Post();
    state.MMData.SetText(text.toStdString());

    ReadPrescriptionRequest(state);

    QCOMPARE(state.MMData.Text(), text.toStdString());
    QCOMPARE(state.CapturedPrescription.BagKurNo, std::string("earlier"));
    QCOMPARE(state.RX.RecordCount(), 1);
}

void TestPrescriptionMessages::requestPositionsCountFromTheCode()
{
    // Text before the code is dropped, "32I" counts before the code, and a second code later
    // is ordinary text.
    std::string message = RequestMessage(ThreeLineRequest());
    message.replace(8, 3, "   ");
    CaptureState state;
    state.MMData.SetText("32I garbage JP0022" + message + "JP002208");
    ReadPrescriptionRequest(state);
    QCOMPARE(state.CapturedPrescription.BagKurNo, std::string("1234567890"));
    QCOMPARE(state.RX.RecordCount(), 3);
}

void TestPrescriptionMessages::controlCharacterIsRemovedBeforeCounting()
{
    std::string message = RequestMessage(ThreeLineRequest());
    message.insert(30, "\x05");
    message.insert(0, "\r\n");
    CaptureState state;
    state.MMData.SetText(message);
    ReadPrescriptionRequest(state);
    QCOMPARE(state.CapturedPrescription.AlisTar, 45306);
    QCOMPARE(state.CapturedPrescription.DokDipNo, std::string("1112223334"));
    QCOMPARE(state.RX.RecordCount(), 3);
}

void TestPrescriptionMessages::requestOfExactlyTheHeader()
{
    RequestFields fields = ThreeLineRequest();
    fields.Lines.clear();
    fields.Trailer.clear();
    const std::string message = RequestMessage(fields);
    QCOMPARE(message.size(), std::size_t(197));

    CaptureState state;
    state.MMData.SetText(message);
    ReadPrescriptionRequest(state);
    QCOMPARE(state.CapturedPrescription.RecTip, std::string("N"));
    QCOMPARE(state.MMData.Text(), std::string());
    QCOMPARE(state.RX.RecordCount(), 0);
    QCOMPARE(state.RXENJ.RecordCount(), 1);
}

void TestPrescriptionMessages::shortRequestFillsWhatExists()
{
    CaptureState state;
    state.MMData.SetText(RequestMessage(ThreeLineRequest()).substr(0, 108));
    ReadPrescriptionRequest(state);
    const TCapturedPrescription& c = state.CapturedPrescription;
    QCOMPARE(c.KarneNo, std::string("987654321"));
    QCOMPARE(c.SagKurKod, std::string("55512"));
    QCOMPARE(c.RecTar, 0);
    QCOMPARE(c.DokDipNo, std::string());
    QCOMPARE(c.EnjLines, std::string());
    QCOMPARE(state.MMData.Text(), std::string());
    QCOMPARE(state.RX.RecordCount(), 0);
}

void TestPrescriptionMessages::confirmationFillsResponseFieldsAndRecords()
{
    ResponseFields fields;
    fields.EnjPrices = "000000125000000";
    fields.Lines = {{"001", "002", "003", "PAROL 500 MG", "00000001250"}};
    CaptureState state;
    state.CapturedPrescription.BagKurNo = "from request";
    state.MMData.SetText("noise before " + ResponseMessage(fields));
    RecordingRecorder recorder;

    ReadPrescriptionResponse(state, recorder);

    QCOMPARE(recorder.Calls.size(), std::size_t(1));
    const RecordingRecorder::Call& call = recorder.Calls.front();
    QCOMPARE(call.What, RecordingRecorder::Kind::Prescription);
    const TCapturedPrescription& c = call.Prescription;
    QCOMPARE(c.IslemNo, std::string("004711"));
    QCOMPARE(c.HastaAd, std::string("AYSE") + std::string(13, ' '));
    QCOMPARE(c.HastaSoyad, std::string("YILMAZ") + std::string(11, ' '));
    QCOMPARE(c.TcKimlikNo, std::string("12345678901"));
    QCOMPARE(c.EnjPrices, std::string("000000125000000"));
    QCOMPARE(c.RecTutar, std::string("000000000012345"));
    QCOMPARE(c.IskTutar, std::string("00000000123"));
    QCOMPARE(c.HkpTutar, std::string("00000000456"));
    QCOMPARE(c.NetTutar, std::string("000000000011766"));
    QCOMPARE(c.BagKurNo, std::string("from request"));
    // The buffer holds the text after position 209: 15 skipped characters, then the records.
    QCOMPARE(call.Buffer.size(), std::size_t(15 + 83));
    QCOMPARE(call.Buffer.substr(15, 9), std::string("001002003"));
}

void TestPrescriptionMessages::cancellationIsHandedOnAsDecoded()
{
    // "32I" as well does not make it a confirmation.
    const std::string decoded = "x\x1F" + CancellationMessage("20240115", "004711") + " 32I";
    CaptureState state;
    state.MMData.SetText(decoded);
    RecordingRecorder recorder;

    ReadPrescriptionResponse(state, recorder);

    QCOMPARE(recorder.Calls.size(), std::size_t(1));
    QCOMPARE(recorder.Calls.front().What, RecordingRecorder::Kind::Cancellation);
    QCOMPARE(recorder.Calls.front().Buffer, decoded);
    QCOMPARE(recorder.Calls.front().Prescription.IslemNo, std::string());
}

void TestPrescriptionMessages::responseIgnored_data()
{
    QTest::addColumn<QByteArray>("text");
    std::string noStatus = ResponseMessage({});
    noStatus.replace(8, 3, "   ");
    QTest::addRow("26I without the code") << QByteArray("JP000047 26I 20240115004711");
    QTest::addRow("code without 32I or 26I") << QByteArray::fromStdString(noStatus);
    QTest::addRow("a request") << QByteArray::fromStdString(RequestMessage({}));
}

void TestPrescriptionMessages::responseIgnored()
{
    QFETCH(QByteArray, text);
    CaptureState state;
    state.MMData.SetText(text.toStdString());
    RecordingRecorder recorder;
    ReadPrescriptionResponse(state, recorder);
    QVERIFY(recorder.Calls.empty());
    QCOMPARE(state.MMData.Text(), text.toStdString());
    QCOMPARE(state.CapturedPrescription.IslemNo, std::string());
}

QTEST_GUILESS_MAIN(TestPrescriptionMessages)
#include "tst_prescriptionmessages.moc"
