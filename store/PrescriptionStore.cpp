/*
 * Turns a captured prescription or cancellation into RECETE and RECHAR rows. Each record method
 * first checks the captured state, then writes through the insert cursors inside the shared
 * transaction IBTR and commits. A DatabaseError goes to ReportFailure, which rolls back, shows the
 * message and never returns, so the announcement after it runs only after a successful write.
 * RECETE draws its key from a generator on post, and that key becomes the RECID of each RECHAR
 * line.
 */
#include "store/PrescriptionStore.h"

#include "capture/CaptureState.h"
#include "capture/LineAssembly.h"
#include "capture/MessageFields.h"
#include "common/Cp1254.h"
#include "common/TextOps.h"
#include "common/ShowInfoMessage.h"
#include "common/SilentAbort.h"
#include "store/DatabaseError.h"
#include "store/DatabaseRoutines.h"

#include <QDate>
#include <QLocale>

// RECETE rows get KAYNO from the generator named RECETE when they are posted with KAYNO null.
const TIBInsertCursor::Statements PrescriptionStore::ReceteStatements{
    "SELECT * FROM RECETE\r\nWHERE (KAYNO = :KAYNO)",
    "insert into RECETE\r\n"
    "(AKTAR, ALISTAR, BAGKURNO, DOKDIPNO, HASTAAD, HASTASOYAD, HKPTUTAR, ISKTUTAR, \r\n"
    "ISLEMNO, KARNENO, KAYNO, NETTUTAR, RECTAR, RECTIP, RECTUTAR, SAGKURKOD, \r\n"
    "YAKKOD, SIL, TCKIMLIKNO)\r\n"
    "values\r\n"
    "(:AKTAR, :ALISTAR, :BAGKURNO, :DOKDIPNO, :HASTAAD, :HASTASOYAD, :HKPTUTAR,\r\n"
    ":ISKTUTAR, :ISLEMNO, :KARNENO, :KAYNO, :NETTUTAR, :RECTAR, :RECTIP,\r\n"
    ":RECTUTAR, :SAGKURKOD, :YAKKOD, :SIL, :TCKIMLIKNO)",
    "KAYNO",
    "RECETE"};

// RECHAR names no key field or generator, so its posts never draw a key; RECID comes from the
// master row.
const TIBInsertCursor::Statements PrescriptionStore::RecharStatements{
    "SELECT * FROM RECHAR\r\nWHERE (RECID = :RECID)",
    "insert into RECHAR\r\n"
    "(BARKOD, DOZU, FIYAT, KADET, MIKTAR, RECID, SIRA, STOKADI)\r\n"
    "values\r\n"
    "(:BARKOD, :DOZU, :FIYAT, :KADET, :MIKTAR, :RECID, :SIRA, :STOKADI)",
    {},
    {}};

namespace {

FbValue Text(std::string text)
{
    return FbValue(std::move(text));
}

FbValue Date(MessageDate date)
{
    return FbDateTime{static_cast<double>(date)};
}

QString ShortDate(MessageDate date)
{
    // The day count runs from 30 December 1899, so 2 gives 1 January 1900; the system locale's
    // short format shows it.
    const QDate day = QDate(1899, 12, 30).addDays(date);
    return QLocale::system().toString(day, QLocale::ShortFormat);
}

QString NoticeText(const char* headline, std::string_view firstName, std::string_view lastName,
                   MessageDate date, std::string_view islemNo)
{
    // Lines are separated by carriage returns, and the names and process number are converted from
    // Cp1254 text.
    return QString::fromUtf8(headline) + QStringLiteral(" \r\rHasta Adı : ") +
           FromCp1254(TrimText(firstName)) + QLatin1Char(' ') + FromCp1254(TrimText(lastName)) +
           QLatin1Char('\r') + QStringLiteral("Reçete Tarihi : ") + ShortDate(date) +
           QLatin1Char('\r') + QStringLiteral("İşlem No : ") + FromCp1254(islemNo);
}

// Writes the rows of one line table to RECHAR, numbering them on from firstSira.
void PostLines(TIBInsertCursor& rechar, MemTable& lines, const FbValue& recId, int firstSira,
               bool fullLines)
{
    for (lines.First(); !lines.Eof(); lines.Next()) {
        rechar.Append();
        rechar.SetField("RECID", recId);
        // SIRA continues the numbering across tables: with three RX rows the RX lines get 1 to 3,
        // and the RXENJ lines, started at 4, get 4 onward.
        rechar.SetField("SIRA", static_cast<std::int64_t>(firstSira + lines.RecNo() - 1));
        rechar.SetField("BARKOD", Text(lines.AsString("BARKOD")));
        // Lines written with fullLines false keep STOKADI, KADET and DOZU null.
        if (fullLines) {
            rechar.SetField("STOKADI", Text(lines.AsString("STOKADI")));
        }
        rechar.SetField("MIKTAR", lines.AsFloat("MIKTAR"));
        rechar.SetField("FIYAT", lines.AsFloat("FIYAT"));
        if (fullLines) {
            // The request's KADET is the dose and its GADET the daily use.
            rechar.SetField("KADET", lines.AsFloat("GADET"));
            rechar.SetField("DOZU", lines.AsFloat("KADET"));
        }
        PostOrReport(rechar, QStringLiteral("Reçete Stok Detayları Kaydedilemedi"), true, true,
                     true);
    }
}

} // namespace

const char* const PrescriptionStore::LookUpSQL =
    "SELECT BAGKURNO, KARNENO, YAKKOD, SAGKURKOD, DOKDIPNO, RECTIP, HASTAAD, HASTASOYAD, "
    "TCKIMLIKNO FROM RECETE WHERE (ISLEMNO = :ISLEMNO) ";

PrescriptionStore::PrescriptionStore(Notice showCaptureNotice)
    : RECETE(IBDB, IBTR, ReceteStatements),
      RECHAR(IBDB, IBTR, RecharStatements),
      showCaptureNotice_(std::move(showCaptureNotice))
{
}

void PrescriptionStore::RecordPrescription(CaptureState& state)
{
    TCapturedPrescription& c = state.CapturedPrescription;
    // Nothing is written unless the process number is all digits and parses above zero.
    if (!IsDigitsOnly(c.IslemNo) || ParseNumber(c.IslemNo) <= 0) {
        return;
    }
    // Response lines are applied before unusable ones are dropped from both tables; the capture
    // buffer is cleared on every path past here.
    ApplyResponseLines(state);
    DropUnusableLines(state.RX);
    DropUnusableLines(state.RXENJ);
    state.MMData.Clear();
    // Without a usable RX line, or with a net amount not above zero, the method returns and leaves
    // IslemNo and both tables as they are.
    if (state.RX.RecordCount() == 0) {
        return;
    }
    if (ParseAmount(c.NetTutar) <= 0) {
        return;
    }

    try {
        WritePrescription(c, state.RX, state.RXENJ);
    } catch (const DatabaseError& error) {
        ReportFailure(QStringLiteral("Reçete Kaydedilemedi"), error);
    }

    // Reached only when the write succeeded, since ReportFailure never returns.
    if (showCaptureNotice_) {
        showCaptureNotice_(NoticeText("Reçete Kaydedildi", c.HastaAd, c.HastaSoyad, c.AlisTar,
                                      c.IslemNo));
    }
    c.IslemNo.clear();
    c.TcKimlikNo.clear();
    state.RX.EmptyTable();
    state.RXENJ.EmptyTable();
}

void PrescriptionStore::RecordCancellation(CaptureState& state)
{
    TCapturedPrescription& c = state.CapturedPrescription;
    NormalizeCaptureBuffer(state.MMData);
    const std::string text = state.MMData.Text();
    const auto length = static_cast<std::ptrdiff_t>(text.size());

    // The date and the process number are cut at fixed offsets counted back from the end of the
    // normalized buffer; a date not above zero or a number with non-digits ends the call with
    // nothing written.
    c.RecTar = ParseMessageDate(CopyText(text, length - 13, 8));
    if (c.RecTar <= 0) {
        return;
    }
    c.IslemNo = CopyText(text, length - 5, 6);
    if (!IsDigitsOnly(c.IslemNo)) {
        return;
    }

    std::string firstName;
    std::string lastName;
    try {
        WriteCancellation(c, firstName, lastName);
    } catch (const DatabaseError& error) {
        ReportFailure(QStringLiteral("Silinen Reçete Kaydedilemedi"), error);
    }

    if (showCaptureNotice_) {
        showCaptureNotice_(NoticeText("Reçete Silindi", firstName, lastName, c.RecTar, c.IslemNo));
    }
}

void PrescriptionStore::WritePrescription(const TCapturedPrescription& c, MemTable& rx,
                                          MemTable& rxEnj)
{
    EnsureTransaction(IBTR);
    ReadyQuery(RECETE);
    ReadyQuery(RECHAR);

    // KAYNO is left null so the post draws the next generator value.
    RECETE.Append();
    RECETE.SetField("RECTAR", Date(c.RecTar));
    RECETE.SetField("ALISTAR", Date(c.AlisTar));
    // Text fields are cut to their column widths of 10, 1 or 20 characters before binding.
    RECETE.SetField("BAGKURNO", Text(TrimToWidth(c.BagKurNo, 10)));
    RECETE.SetField("KARNENO", Text(TrimToWidth(c.KarneNo, 10)));
    RECETE.SetField("YAKKOD", Text(TrimToWidth(c.YakKod, 10)));
    RECETE.SetField("SAGKURKOD", Text(TrimToWidth(c.SagKurKod, 10)));
    RECETE.SetField("DOKDIPNO", Text(TrimToWidth(c.DokDipNo, 10)));
    RECETE.SetField("RECTIP", Text(TrimToWidth(c.RecTip, 1)));
    RECETE.SetField("ISLEMNO", Text(TrimToWidth(c.IslemNo, 10)));
    RECETE.SetField("HASTAAD", Text(TrimToWidth(c.HastaAd, 20)));
    RECETE.SetField("HASTASOYAD", Text(TrimToWidth(c.HastaSoyad, 20)));
    RECETE.SetField("RECTUTAR", ParseAmount(c.RecTutar));
    RECETE.SetField("HKPTUTAR", ParseAmount(c.HkpTutar));
    RECETE.SetField("ISKTUTAR", ParseAmount(c.IskTutar));
    RECETE.SetField("NETTUTAR", ParseAmount(c.NetTutar));
    RECETE.SetField("TCKIMLIKNO", Text(TrimToWidth(c.TcKimlikNo, 20)));
    // AKTAR and SIL are both H for a recorded prescription; a cancellation row carries SIL E
    // instead.
    RECETE.SetField("AKTAR", Text("H"));
    RECETE.SetField("SIL", Text("H"));
    PostOrReport(RECETE, QStringLiteral("Reçete Master Bilgileri Kaydedilemedi"), true, true, true);

    // The cursor keeps the posted row, so KAYNO here is the generated key, which becomes the RECID
    // of every line.
    const FbValue recId = RECETE.FieldByName("KAYNO");
    const int rxCount = rx.RecordCount();
    PostLines(RECHAR, rx, recId, 1, true);
    // Injection lines are numbered after the RX lines and carry only barcode, quantity and price.
    PostLines(RECHAR, rxEnj, recId, rxCount + 1, false);

    // The commit comes after every post, so a failure anywhere before it leaves the master and its
    // lines uncommitted.
    CommitTransaction(IBTR);
}

void PrescriptionStore::WriteCancellation(const TCapturedPrescription& c, std::string& firstName,
                                          std::string& lastName)
{
    EnsureTransaction(IBTR);
    ReadyQuery(RECETE);
    // QGEN is closed and given new SQL, which also unprepares it and drops old parameters, before
    // ISLEMNO is bound.
    QGEN.Close();
    QGEN.SetSQL(LookUpSQL);
    QGEN.SetParam("ISLEMNO", Text(TrimToWidth(c.IslemNo, 10)));
    QGEN.Open();
    // Reads from QGEN's first row; when the lookup finds no row every field is null and comes back
    // as empty text, so the cancellation row gets empty copies.
    const auto found = [this](const char* column) { return AsText(QGEN.FieldByName(column)); };
    firstName = found("HASTAAD");
    lastName = found("HASTASOYAD");

    RECETE.Append();
    // The cancellation's own date goes to ALISTAR, while RECTAR and the amounts stay null.
    RECETE.SetField("ALISTAR", Date(c.RecTar));
    RECETE.SetField("ISLEMNO", Text(TrimToWidth(c.IslemNo, 10)));
    for (const char* column : {"BAGKURNO", "KARNENO", "YAKKOD", "SAGKURKOD", "DOKDIPNO", "RECTIP",
                               "HASTAAD", "HASTASOYAD", "TCKIMLIKNO"}) {
        RECETE.SetField(column, Text(found(column)));
    }
    RECETE.SetField("AKTAR", Text("H"));
    RECETE.SetField("SIL", Text("E"));
    PostOrReport(RECETE, QStringLiteral("Silinen Reçete Kaydedilemedi"), true, true, true);
    CommitTransaction(IBTR);
}

void PrescriptionStore::ReportFailure(const QString& failureText, const DatabaseError& error)
{
    // Rolls back first, then discards any row still being appended on either cursor so a later
    // Append starts clean, shows the message and aborts silently.
    RollbackAfterFailure(IBTR);
    RECETE.Cancel();
    RECHAR.Cancel();
    ShowInfoMessage(FailureMessage(failureText, error));
    AbortSilently();
}
