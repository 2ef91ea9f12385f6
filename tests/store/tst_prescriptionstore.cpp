/*
 * Drives PrescriptionStore through the capture path. StoreFixture puts a request and then a
 * response message into the capture state, and ReadPrescriptionResponse hands the result to the
 * store, which writes RECETE header rows and RECHAR lines. The checks read the database back as
 * pipe-joined rows. They also check the notices the store reports through its callback, the info
 * messages CaptureFixture collects and the capture state left afterwards. Covered are a full
 * recording, a failed line that leaves nothing stored, responses that stop before storing, a
 * repeated confirmation and cancellations.
 */
#include "capture/PrescriptionMessages.h"
#include "common/SilentAbort.h"
#include "store/DatabaseRoutines.h"
#include "store/PrescriptionStore.h"
#include "support/CaptureFixture.h"
#include "support/DatabaseFixture.h"
#include "support/Messages.h"

#include <QDate>
#include <QLocale>
#include <QTest>

namespace {

// Header columns in a fixed order, so each row compares as one string; ORDER BY KAYNO keeps
// several rows in a stable order.
const char* const ReceteColumns =
    "SELECT KAYNO, RECTAR, ALISTAR, BAGKURNO, KARNENO, YAKKOD, SAGKURKOD, DOKDIPNO, RECTIP, "
    "ISLEMNO, HASTAAD, HASTASOYAD, RECTUTAR, HKPTUTAR, ISKTUTAR, NETTUTAR, AKTAR, SIL, "
    "TCKIMLIKNO FROM RECETE ORDER BY KAYNO";
const char* const RecharColumns =
    "SELECT RECID, SIRA, BARKOD, MIKTAR, FIYAT, KADET, DOZU, STOKADI FROM RECHAR "
    "ORDER BY RECID, SIRA";

RequestFields ThreeLines()
{
    RequestFields request;
    request.Lines = {{"8690000000001", "001", "002", "003"},
                     {"8690000000002", "002", "001", "001"},
                     {"8690000000003", "001", "001", "002"}};
    // The first field of each Enj entry becomes the line's quantity; for example, 002 gives MIKTAR
    // 2 in RECHAR row 5.
    request.Enj = {{"001", "8699999999991"}, {"002", "8699999999992"}, {"001", "8699999999993"}};
    return request;
}

ResponseFields PricedLines()
{
    ResponseFields response;
    // Only two Enj prices are given, in hundredths: 0000001250 becomes 12.5 and 00300 becomes 3.
    // The third Enj entry is therefore not stored.
    response.EnjPrices = "0000001250" "00300";
    // Each response line is quantity, KADET, DOZU, name and price in hundredths, matched to the
    // request lines in order. For example, the first line becomes RECHAR row 1 with MIKTAR 2,
    // KADET 1, DOZU 3 and FIYAT 12.5.
    response.Lines = {{"002", "001", "003", "PAROL", "00000001250"},
                      {"001", "002", "001", "AUGMENTIN BID", "00000004599"},
                      {"003", "001", "001", "MAJEZIK", "00000000990"}};
    return response;
}

// Builds the notice the store reports: headline, a space and two bare CR characters, then name,
// date in the system locale's short format and Islem No, each after a CR.
QString Notice(const char* headline, const char* name, QDate date, const char* islemNo)
{
    return QString::fromUtf8(headline) + " \r\rHasta Adı : " + QString::fromUtf8(name) +
           "\rReçete Tarihi : " + QLocale::system().toString(date, QLocale::ShortFormat) +
           "\rİşlem No : " + islemNo;
}

// The store on a fresh database, as the main window has it after its start-up.
class StoreFixture
{
public:
    // Notices go to the list. The database opens on the fixture's file, and after SyncGenerator
    // the first header gets KAYNO 1.
    StoreFixture()
        : store([this](const QString& text) { notices << text; })
    {
        store.IBDB.DatabaseName = database.Path();
        store.IBDB.Open();
        SyncGenerator(store.QGEN, "RECETE", "KAYNO", "RECETE", 0);
    }

    void Request(const RequestFields& fields)
    {
        state.MMData.SetText(RequestMessage(fields));
        ReadPrescriptionRequest(state);
    }
    void Response(const std::string& message)
    {
        state.MMData.SetText(message);
        ReadPrescriptionResponse(state, store);
    }

    // Members are built in this order and destroyed in reverse, so the store goes before the
    // database and the message capture.
    DatabaseFixture database;
    CaptureFixture messages;
    QStringList notices;
    CaptureState state;
    PrescriptionStore store;
};

} // namespace

class TestPrescriptionStore : public QObject
{
    Q_OBJECT

private slots:
    void recordsHeaderAndLines();
    void failedLineLeavesNothingAndUsesAKey();
    void earlyStopsStoreNothing_data();
    void earlyStopsStoreNothing();
    void confirmationWithoutNewRequestStoresNothing();
    void cancellationOfARecordedPrescription();
    void cancellationOfAnUnknownPrescription();
    void cancellationWithoutAValidDateStoresNothing();
};

void TestPrescriptionStore::recordsHeaderAndLines()
{
    StoreFixture f;
    ResponseFields response = PricedLines();
    response.HastaAd = "\xDE\xDCKR\xDC"; // ŞÜKRÜ
    f.Request(ThreeLines());
    f.Response(ResponseMessage(response));

    // Header values come from the request and the response. NETTUTAR 117.66 equals RECTUTAR 123.45
    // minus HKPTUTAR 4.56 minus ISKTUTAR 1.23, and both AKTAR and SIL start as H.
    QCOMPARE(f.database.Rows(ReceteColumns),
             QStringList{QString::fromLatin1(
                 "1|45305|45306|1234567890|987654321|0012|55512345|1112223334|N|004711|"
                 "\xDE\xDCKR\xDC|YILMAZ|123.45|4.56|1.23|117.66|H|H|12345678901")});
    // Priced lines come first in request order. The Enj lines follow as SIRA 4 and 5, with only
    // barcode, quantity and price set.
    QCOMPARE(f.database.Rows(RecharColumns),
             QStringList({"1|1|8690000000001|2|12.5|1|3|PAROL",
                          "1|2|8690000000002|1|45.99|2|1|AUGMENTIN BID",
                          "1|3|8690000000003|3|9.9|1|1|MAJEZIK",
                          "1|4|8699999999991|1|12.5|null|null|null",
                          "1|5|8699999999992|2|3|null|null|null"}));
    // KAYTAR's value is not compared, only that it is set.
    QCOMPARE(f.database.Rows("SELECT COUNT(*) FROM RECETE WHERE KAYTAR IS NOT NULL"),
             QStringList{"1"});

    QCOMPARE(f.notices, QStringList{Notice("Reçete Kaydedildi", "ŞÜKRÜ YILMAZ", QDate(2024, 1, 15),
                                           "004711")});
    QVERIFY(f.messages.Messages.isEmpty());
    // After recording, Islem No and TC number are cleared but BagKurNo remains. The RX tables and
    // message text are emptied and the transaction is ended.
    QCOMPARE(f.state.CapturedPrescription.IslemNo, std::string());
    QCOMPARE(f.state.CapturedPrescription.TcKimlikNo, std::string());
    QCOMPARE(f.state.CapturedPrescription.BagKurNo, std::string("1234567890"));
    QCOMPARE(f.state.RX.RecordCount(), 0);
    QCOMPARE(f.state.RXENJ.RecordCount(), 0);
    QCOMPARE(f.state.MMData.Text(), std::string());
    QVERIFY(!f.store.IBTR.Active());
}

void TestPrescriptionStore::failedLineLeavesNothingAndUsesAKey()
{
    StoreFixture f;
    // The check constraint makes the insert of the second line fail.
    f.database.Execute("ALTER TABLE RECHAR ADD CONSTRAINT CK_LINE CHECK (BARKOD <> '8690000000002')");
    f.Request(ThreeLines());
    // The store shows one message and throws SilentAbort. Whatever it wrote before the failure is
    // gone, so both tables stay empty.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, f.Response(ResponseMessage(PricedLines())));

    QCOMPARE(f.database.Rows("SELECT COUNT(*) FROM RECETE"), QStringList{"0"});
    QCOMPARE(f.database.Rows("SELECT COUNT(*) FROM RECHAR"), QStringList{"0"});
    QVERIFY(f.notices.isEmpty());
    QCOMPARE(f.messages.Messages.size(), 1);
    QVERIFY2(f.messages.Messages.front().startsWith(QStringLiteral(
                 "Reçete Stok Detayları Kaydedilemedi, Lütfen Destek Aldığınız Velmora Bayisine "
                 "Danışın\r")),
             qPrintable(f.messages.Messages.front()));
    // The message carries the database's error text, which names the constraint.
    QVERIFY(f.messages.Messages.front().contains(QStringLiteral("CK_LINE")));

    // The next prescription in the same run gets the key after the one used up.
    RequestFields other = ThreeLines();
    // Replacing the barcode the constraint rejects lets the same request succeed.
    other.Lines[1].Barcode = "8690000000009";
    f.Request(other);
    f.Response(ResponseMessage(PricedLines()));
    // KAYNO 1 was taken from the generator by the failed attempt and not given back, so this
    // header gets 2.
    QCOMPARE(f.database.Rows("SELECT KAYNO FROM RECETE"), QStringList{"2"});
    QCOMPARE(f.database.Rows("SELECT COUNT(*) FROM RECHAR WHERE RECID = 2"), QStringList{"5"});
}

void TestPrescriptionStore::earlyStopsStoreNothing_data()
{
    QTest::addColumn<QByteArray>("response");

    // Each row changes one field of an otherwise valid response. Islem No must be digits and not
    // all zeros, the net amount must not be zero, and at least one priced line must exist.
    ResponseFields zeros = PricedLines();
    zeros.IslemNo = "000000";
    ResponseFields space = PricedLines();
    space.IslemNo = "0047 1";
    ResponseFields letter = PricedLines();
    letter.IslemNo = "00471A";
    ResponseFields noNet = PricedLines();
    noNet.NetTutar = std::string(15, '0');
    ResponseFields noLines = PricedLines();
    noLines.Lines.clear();
    QTest::addRow("Islem No of zeros") << QByteArray::fromStdString(ResponseMessage(zeros));
    QTest::addRow("Islem No with a space") << QByteArray::fromStdString(ResponseMessage(space));
    QTest::addRow("Islem No with a letter") << QByteArray::fromStdString(ResponseMessage(letter));
    QTest::addRow("net amount 0") << QByteArray::fromStdString(ResponseMessage(noNet));
    QTest::addRow("no priced line") << QByteArray::fromStdString(ResponseMessage(noLines));
}

void TestPrescriptionStore::earlyStopsStoreNothing()
{
    QFETCH(QByteArray, response);
    StoreFixture f;
    f.Request(ThreeLines());
    // These stops are silent: no row, no notice and no message.
    f.Response(response.toStdString());
    QCOMPARE(f.database.Rows("SELECT COUNT(*) FROM RECETE"), QStringList{"0"});
    QVERIFY(f.notices.isEmpty());
    QVERIFY(f.messages.Messages.isEmpty());
}

void TestPrescriptionStore::confirmationWithoutNewRequestStoresNothing()
{
    StoreFixture f;
    f.Request(ThreeLines());
    f.Response(ResponseMessage(PricedLines()));
    // The second identical response comes without a new request, so nothing more is stored and no
    // second notice is given.
    f.Response(ResponseMessage(PricedLines()));
    QCOMPARE(f.database.Rows("SELECT COUNT(*) FROM RECETE"), QStringList{"1"});
    QCOMPARE(f.notices.size(), 1);
}

void TestPrescriptionStore::cancellationOfARecordedPrescription()
{
    StoreFixture f;
    f.Request(ThreeLines());
    f.Response(ResponseMessage(PricedLines()));
    // Each cancellation inserts a new header row with SIL E rather than changing the recorded one,
    // copying its details from the recorded prescription.
    f.Response(CancellationMessage("20240120", "004711"));
    f.Response(CancellationMessage("20240121", "004711")); // may copy from the first cancellation

    // mid(1) skips the recorded header. In cancellation rows RECTAR and the amounts stay null, and
    // ALISTAR comes from the cancellation date, one higher for the next day.
    QCOMPARE(f.database.Rows(ReceteColumns).mid(1),
             QStringList({"2|null|45311|1234567890|987654321|0012|55512345|1112223334|N|004711|"
                          "AYSE|YILMAZ|null|null|null|null|H|E|12345678901",
                          "3|null|45312|1234567890|987654321|0012|55512345|1112223334|N|004711|"
                          "AYSE|YILMAZ|null|null|null|null|H|E|12345678901"}));
    // Cancellations add no lines; only the five from the recording exist.
    QCOMPARE(f.database.Rows("SELECT COUNT(*) FROM RECHAR"), QStringList{"5"});
    // The second notice is the one for the first cancellation.
    QCOMPARE(f.notices.mid(1, 1), QStringList{Notice("Reçete Silindi", "AYSE YILMAZ",
                                                      QDate(2024, 1, 20), "004711")});
    // RecTar keeps the date value of the last cancellation.
    QCOMPARE(f.state.CapturedPrescription.RecTar, 45312);
    QVERIFY(!f.store.IBTR.Active());
}

void TestPrescriptionStore::cancellationOfAnUnknownPrescription()
{
    StoreFixture f;
    f.Response(CancellationMessage("20240120", "000000")); // only the digits test applies
    // With no recorded match the row has only Islem No, the date value and the H and E flags. Text
    // fields are empty and the amounts are null.
    QCOMPARE(f.database.Rows(ReceteColumns),
             QStringList{"1|null|45311|||||||000000|||null|null|null|null|H|E|"});
    // The name in the notice is a single space, the join of two empty names.
    QCOMPARE(f.notices, QStringList{Notice("Reçete Silindi", " ", QDate(2024, 1, 20), "000000")});
}

void TestPrescriptionStore::cancellationWithoutAValidDateStoresNothing()
{
    StoreFixture f;
    // A preset value shows whether each message gets as far as setting RecTar.
    f.state.CapturedPrescription.RecTar = 45000;
    // 2023 had no February 29, so this message stops before touching RecTar.
    f.Response(CancellationMessage("20230229", "004711"));
    // This message has a valid date but a non-digit Islem No, so it gets further than the first.
    f.Response(CancellationMessage("20240120", "0047X1"));
    QCOMPARE(f.database.Rows("SELECT COUNT(*) FROM RECETE"), QStringList{"0"});
    QCOMPARE(f.state.CapturedPrescription.RecTar, 45311); // set by the second, before its stop
    QCOMPARE(f.state.CapturedPrescription.IslemNo, std::string("0047X1"));
    QVERIFY(f.notices.isEmpty());
}

QTEST_GUILESS_MAIN(TestPrescriptionStore)
#include "tst_prescriptionstore.moc"
