#pragma once

#include "capture/MessageFields.h"

#include <string>

// The header of the prescription being captured, held between a request and its answer. Texts
// hold exactly the characters copied from the message; trimming and widths apply when a row is
// written. Amounts stay texts until recording.
struct TCapturedPrescription
{
    // From the request (JP002208).
    MessageDate AlisTar = 0;
    std::string BagKurNo;
    std::string YakKod;
    std::string KarneNo;
    std::string SagKurKod;
    MessageDate RecTar = 0; // overwritten by a cancellation
    std::string DokDipNo;
    std::string RecTip;
    std::string EnjLines; // three 16-character entries for RXENJ

    // From the confirmation (JP000046 with 32I).
    std::string IslemNo; // overwritten by a cancellation
    std::string HastaAd;
    std::string HastaSoyad;
    std::string TcKimlikNo;
    std::string EnjPrices; // prices of the first two RXENJ lines
    std::string RecTutar;
    std::string IskTutar;
    std::string HkpTutar;
    std::string NetTutar;
};
