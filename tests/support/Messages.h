#pragma once

#include <string>
#include <string_view>
#include <vector>

// Bag-Kur prescription messages built from named fields at their documented positions.

struct RequestLine
{
    std::string Barcode;
    std::string Q1 = "001"; // MIKTAR
    std::string Q2 = "002"; // KADET
    std::string Q3 = "003"; // GADET
};

struct EnjEntry
{
    std::string Quantity;
    std::string Barcode;
};

struct RequestFields
{
    std::string AlisTar = "20240115";
    std::string BagKurNo = "1234567890";
    std::string YakKod = "0012";
    std::string KarneNo = "987654321";
    std::string SagKurKod = "55512345";
    std::string RecTar = "20240114";
    std::string DokDipNo = "1112223334";
    std::string RecTip = "N";
    std::vector<EnjEntry> Enj;      // up to three 16-character entries from position 150
    std::vector<RequestLine> Lines; // 52-character records from position 198
    std::string Trailer = "20240115XXXX"; // after the lines; a date there ends the line list
};

// "JP002208" with "32I" at position 9 and the fields at their positions.
std::string RequestMessage(const RequestFields& fields);

struct ResponseLine
{
    std::string Q1 = "001"; // MIKTAR
    std::string Q2 = "002"; // GADET
    std::string Q3 = "003"; // KADET
    std::string Name;
    std::string Price; // 11 characters, two implied decimals
};

struct ResponseFields
{
    std::string IslemNo = "004711";
    std::string HastaAd = "AYSE";
    std::string HastaSoyad = "YILMAZ";
    std::string TcKimlikNo = "12345678901";
    std::string EnjPrices = std::string(15, '0');
    std::string RecTutar = "000000000012345";
    std::string IskTutar = "00000000123";
    std::string HkpTutar = "00000000456";
    std::string NetTutar = "000000000011766";
    std::vector<ResponseLine> Lines; // 83-character records from position 225
};

// "JP000046" with "32I" at position 9 and the fields at their positions.
std::string ResponseMessage(const ResponseFields& fields);

// "JP000046" with "26I", ending with the date (YYYYMMDD) and the cancelled Islem No.
std::string CancellationMessage(std::string_view date, std::string_view islemNo);

// The text as the server sends it: the six upper-case Turkish letters of Windows-1254 in UTF-8.
std::string ServerUtf8(std::string_view text);
