#pragma once

class MemTable;
struct CaptureState;

// Fills RXENJ from EnjLines, then RX from the request's line area in the buffer: one row per
// 52-character record, up to where a valid YYYYMMDD date begins; empty-barcode slots make no row.
void ReadRequestLines(CaptureState& state);

// Replaces RXENJ with the up to three 16-character entries of EnjLines.
void ReadEnjLines(CaptureState& state);

// Completes the rows from the confirmation: prices of the first two RXENJ rows from EnjPrices,
// then for the k-th 83-character record of the line area (which starts 15 characters into the
// buffer) the name, quantities and price of the k-th RX row. Never adds or removes rows.
void ApplyResponseLines(CaptureState& state);

// Prices RXENJ row 1 from EnjPrices characters 1-10 and row 2 from characters 11-15.
void ApplyEnjPrices(CaptureState& state);

// Removes every row whose MIKTAR or FIYAT is 0 or less or whose BARKOD is empty or
// "0000000000000"; the rest keep their order and are numbered from 1 again.
void DropUnusableLines(MemTable& table);
