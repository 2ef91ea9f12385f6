#pragma once

#include "capture/CaptureBuffer.h"
#include "capture/CapturedPrescription.h"
#include "common/MemTable.h"

// Everything the capture keeps between chunks: the capture buffer, the prescription header and
// its two line tables. RX holds the lines of the messages' line areas; RXENJ up to three further
// lines carried in a fixed block of the headers.
struct CaptureState
{
    CaptureBuffer MMData;
    TCapturedPrescription CapturedPrescription;
    MemTable RX = MakeRxTable();
    MemTable RXENJ = MakeRxEnjTable();

    static MemTable MakeRxTable();
    static MemTable MakeRxEnjTable();
};
