#pragma once

#include "capture/CaptureState.h"
#include "capture/PrescriptionRecorder.h"
#include "common/ShowInfoMessage.h"

#include <QStringList>
#include <QTemporaryDir>
#include <initializer_list>
#include <vector>

// Points the capture's two temporary files into a fresh directory and records what
// ShowInfoMessage would show, for as long as it lives.
class CaptureFixture
{
public:
    CaptureFixture();
    ~CaptureFixture();
    CaptureFixture(const CaptureFixture&) = delete;
    CaptureFixture& operator=(const CaptureFixture&) = delete;

    QString Dir() const { return dir_.path(); }
    QStringList Messages;

private:
    QTemporaryDir dir_;
    InfoMessageHandler previous_;
    QString previousGz_;
    QString previousTxt_;
};

// Remembers every hand-over from the capture with the state as it was at that moment.
class RecordingRecorder : public PrescriptionRecorder
{
public:
    enum class Kind { Prescription, Cancellation };
    struct Call
    {
        Kind What;
        TCapturedPrescription Prescription;
        std::string Buffer;
        QStringList Rx;
        QStringList RxEnj;
    };

    void RecordPrescription(CaptureState& state) override { Remember(Kind::Prescription, state); }
    void RecordCancellation(CaptureState& state) override { Remember(Kind::Cancellation, state); }

    std::vector<Call> Calls;

private:
    void Remember(Kind what, CaptureState& state);
};

// The rows of a table, each as its fields' values joined by "|" (numbers as %g).
QStringList TableRows(MemTable& table, std::initializer_list<const char*> fields);
QStringList RxRows(MemTable& rx);    // BARKOD|MIKTAR|KADET|GADET|FIYAT|STOKADI
QStringList RxEnjRows(MemTable& enj); // BARKOD|MIKTAR|FIYAT
