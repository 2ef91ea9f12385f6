#pragma once

#include "capture/PrescriptionRecorder.h"
#include "store/TIBDatabase.h"
#include "store/TIBInsertCursor.h"
#include "store/TIBQuery.h"
#include "store/TIBTransaction.h"

#include <QString>
#include <string>
#include <functional>

class DatabaseError;
class MemTable;
struct TCapturedPrescription;

// The pharmacy database as the main window holds it: the connection IBDB, its transaction
// IBTR, the utility query QGEN and the insert cursors RECETE and RECHAR; and the recording of
// what the server confirms or cancels.
class PrescriptionStore : public PrescriptionRecorder
{
public:
    using Notice = std::function<void(const QString& text)>;

    // showCaptureNotice announces every recorded prescription and cancellation.
    explicit PrescriptionStore(Notice showCaptureNotice);

    // Writes one RECETE row and its RECHAR rows in one unit of work and commits, or nothing.
    void RecordPrescription(CaptureState& state) override;
    // Writes a cancellation row (SIL "E") that repeats the cancelled prescription's fields.
    void RecordCancellation(CaptureState& state) override;

    TIBDatabase IBDB;
    TIBTransaction IBTR{IBDB};
    TIBQuery QGEN{IBDB, IBTR};
    TIBInsertCursor RECETE;
    TIBInsertCursor RECHAR;

    static const char* const LookUpSQL;
    // The insert cursors' statements.
    static const TIBInsertCursor::Statements ReceteStatements;
    static const TIBInsertCursor::Statements RecharStatements;

private:
    void WritePrescription(const TCapturedPrescription& c, MemTable& rx, MemTable& rxEnj);
    void WriteCancellation(const TCapturedPrescription& c, std::string& firstName,
                           std::string& lastName);
    // A database failure outside a row's post (the connection lost, the commit refused): the
    // unit of work is rolled back, the failure shown as a failed post is, and the recording
    // ends with the silent abort.
    [[noreturn]] void ReportFailure(const QString& failureText, const DatabaseError& error);

    Notice showCaptureNotice_;
};
