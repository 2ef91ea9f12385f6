#include "capture/LineAssembly.h"

#include "capture/CaptureState.h"
#include "capture/MessageFields.h"
#include "common/TextOps.h"

namespace {

constexpr std::ptrdiff_t RequestRecordLength = 52;
constexpr std::ptrdiff_t EnjEntryLength = 16;
constexpr std::ptrdiff_t ResponseRecordLength = 83;
constexpr std::ptrdiff_t ResponseLinesOffset = 15;
constexpr std::ptrdiff_t EnjPriceLength = 10;
constexpr std::string_view NoBarcode = "0000000000000";
constexpr std::string_view NoName = "00000000000000000000";

// A slot that carries no line: the text, extended with zeros, is nothing but zeros.
bool IsEmptySlot(std::string text, std::string_view marker)
{
    PadWithZeros(text, marker.size());
    return text == marker;
}

// Makes the k-th row current; false when the table has no k-th row.
bool MoveToRow(MemTable& table, int k)
{
    table.First();
    table.MoveBy(k - 1);
    return table.RecNo() == k;
}

} // namespace

void ReadRequestLines(CaptureState& state)
{
    ReadEnjLines(state);
    MemTable& rx = state.RX;
    rx.EmptyTable();

    std::string rest = state.MMData.Text();
    while (!rest.empty()) {
        if (ParseMessageDate(CopyText(rest, 1, 8)) > 0) {
            break; // the line list ends where a date begins
        }
        const std::string barcode = CopyText(rest, 1, 13);
        if (!IsEmptySlot(barcode, NoBarcode)) {
            rx.Append();
            rx.SetString("BARKOD", barcode);
            rx.SetFloat("MIKTAR", ParseNumber(CopyText(rest, 14, 3)));
            rx.SetFloat("KADET", ParseNumber(CopyText(rest, 17, 3)));
            rx.SetFloat("GADET", ParseNumber(CopyText(rest, 20, 3)));
            rx.Post();
        }
        DeleteText(rest, 1, RequestRecordLength);
    }
}

void ReadEnjLines(CaptureState& state)
{
    MemTable& enj = state.RXENJ;
    enj.EmptyTable();

    std::string rest = state.CapturedPrescription.EnjLines;
    while (!rest.empty()) {
        const std::string barcode = CopyText(rest, 4, 13);
        if (!IsEmptySlot(barcode, NoBarcode)) {
            enj.Append();
            enj.SetString("BARKOD", barcode);
            enj.SetFloat("MIKTAR", ParseNumber(CopyText(rest, 1, 3)));
            enj.Post();
        }
        DeleteText(rest, 1, EnjEntryLength);
    }
}

void ApplyResponseLines(CaptureState& state)
{
    ApplyEnjPrices(state);

    std::string rest = state.MMData.Text();
    if (rest.empty()) {
        return;
    }
    DeleteText(rest, 1, ResponseLinesOffset);

    MemTable& rx = state.RX;
    for (int k = 1; !rest.empty(); ++k) {
        const std::string name(TrimText(CopyText(rest, 14, 20)));
        if (!IsEmptySlot(name, NoName) && MoveToRow(rx, k)) {
            rx.Edit();
            rx.SetString("STOKADI", name);
            rx.SetFloat("MIKTAR", ParseNumber(CopyText(rest, 1, 3)));
            rx.SetFloat("GADET", ParseNumber(CopyText(rest, 4, 3)));
            rx.SetFloat("KADET", ParseNumber(CopyText(rest, 7, 3)));
            rx.SetFloat("FIYAT", ParseAmount(CopyText(rest, 34, 11)));
            rx.Post();
        }
        DeleteText(rest, 1, ResponseRecordLength);
    }
}

void ApplyEnjPrices(CaptureState& state)
{
    MemTable& enj = state.RXENJ;
    std::string rest = state.CapturedPrescription.EnjPrices;
    for (int k = 1; !rest.empty(); ++k) {
        const double price = ParseAmount(CopyText(rest, 1, EnjPriceLength));
        if (price > 0 && MoveToRow(enj, k)) {
            enj.Edit();
            enj.SetFloat("FIYAT", price);
            enj.Post();
        }
        DeleteText(rest, 1, EnjPriceLength);
    }
}

void DropUnusableLines(MemTable& table)
{
    table.First();
    while (!table.Eof()) {
        const std::string barcode = table.AsString("BARKOD");
        const bool unusable = table.AsFloat("MIKTAR") <= 0 || table.AsFloat("FIYAT") <= 0 ||
                              barcode.empty() || barcode == NoBarcode;
        if (unusable) {
            table.Delete();
        } else {
            table.Next();
        }
    }
}
