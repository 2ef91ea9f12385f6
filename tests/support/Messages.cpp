/*
 * Lays each message out with FixedText at fixed 1-based positions: a header, the named fields,
 * then fixed-width line records whose start advances by the record width. ServerUtf8 turns six
 * chosen single bytes into two-byte UTF-8 sequences and copies every other byte unchanged.
 */
#include "support/Messages.h"

#include "support/FixedText.h"

std::string RequestMessage(const RequestFields& f)
{
    FixedText text(197);
    text.Put(1, "JP002208").Put(9, "32I");
    text.Put(47, f.AlisTar).Put(61, f.BagKurNo).Put(71, f.YakKod).Put(75, f.KarneNo);
    text.Put(104, f.SagKurKod).Put(112, f.RecTar).Put(128, f.DokDipNo).Put(138, f.RecTip);
    // Forty-eight zeros fill three 16-character entries from 150 to 197, so entries not given stay
    // zero.
    text.Put(150, std::string(48, '0'));
    for (std::size_t i = 0; i < f.Enj.size(); ++i) {
        text.Put(150 + 16 * i, f.Enj[i].Quantity).Put(153 + 16 * i, f.Enj[i].Barcode);
    }
    std::size_t at = 198;
    for (const RequestLine& line : f.Lines) {
        // The whole 52-character record is blanked first, so short values leave only spaces
        // behind; the second record starts at 250.
        text.Put(at, std::string(52, ' '));
        text.Put(at, line.Barcode).Put(at + 13, line.Q1).Put(at + 16, line.Q2).Put(at + 19, line.Q3);
        at += 52;
    }
    text.Put(at, f.Trailer);
    return text.Text();
}

std::string ResponseMessage(const ResponseFields& f)
{
    FixedText text(224);
    text.Put(1, "JP000046").Put(9, "32I");
    text.Put(55, f.IslemNo).Put(61, f.HastaAd).Put(78, f.HastaSoyad).Put(104, f.TcKimlikNo);
    text.Put(115, f.EnjPrices).Put(156, f.RecTutar).Put(171, f.IskTutar).Put(182, f.HkpTutar);
    text.Put(193, f.NetTutar);
    std::size_t at = 225;
    for (const ResponseLine& line : f.Lines) {
        // Each 83-character record is blanked first; the second starts at 308.
        text.Put(at, std::string(83, ' '));
        text.Put(at, line.Q1).Put(at + 3, line.Q2).Put(at + 6, line.Q3);
        text.Put(at + 13, line.Name).Put(at + 33, line.Price);
        at += 83;
    }
    return text.Text();
}

std::string CancellationMessage(std::string_view date, std::string_view islemNo)
{
    FixedText text(60);
    text.Put(1, "JP000046").Put(9, "26I");
    // The date and number are appended after the 60-character header rather than put at positions.
    return text.Text() + std::string(date) + std::string(islemNo);
}

std::string ServerUtf8(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        switch (static_cast<unsigned char>(c)) {
        case 0xC7: result += "\xC3\x87"; break; // Ç
        case 0xD6: result += "\xC3\x96"; break; // Ö
        case 0xDC: result += "\xC3\x9C"; break; // Ü
        case 0xD0: result += "\xC4\x9E"; break; // Ğ
        case 0xDE: result += "\xC5\x9E"; break; // Ş
        case 0xDD: result += "\xC4\xB0"; break; // İ
        default: result += c;
        }
    }
    return result;
}
