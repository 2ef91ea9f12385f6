/*
 * Test helpers for the capture code. CaptureFixture points the global Gz and Txt file names into
 * its own temporary directory and collects info messages. On destruction it puts back the previous
 * names and handler. RecordingRecorder keeps a snapshot of the capture state per call, and
 * TableRows with its two wrappers turns MemTable rows into pipe-joined strings.
 */
#include "support/CaptureFixture.h"

#include "common/PathGlobals.h"

// The previous names are saved in the initializer list, before the body replaces them.
CaptureFixture::CaptureFixture() : previousGz_(GzFileName), previousTxt_(TxtFileName)
{
    const QString dir = dir_.path() + QLatin1Char('/');
    GzFileName = dir + QStringLiteral("StreamZARO.Gz");
    TxtFileName = dir + QStringLiteral("StreamZARO.Txt");
    // SetInfoMessageHandler returns the handler it replaces, which the destructor reinstalls.
    previous_ = SetInfoMessageHandler([this](const QString& text) { Messages << text; });
}

CaptureFixture::~CaptureFixture()
{
    SetInfoMessageHandler(previous_);
    GzFileName = previousGz_;
    TxtFileName = previousTxt_;
}

void RecordingRecorder::Remember(Kind what, CaptureState& state)
{
    Calls.push_back({what, state.CapturedPrescription, state.MMData.Text(), RxRows(state.RX),
                     RxEnjRows(state.RXENJ)});
}

QStringList TableRows(MemTable& table, std::initializer_list<const char*> fields)
{
    QStringList rows;
    // Walks the table from its first row, so the cursor ends past the last row.
    for (table.First(); !table.Eof(); table.Next()) {
        QStringList values;
        for (const char* field : fields) {
            const std::string name(field);
            // Only BARKOD and STOKADI are read as text. Every other field is printed as a number,
            // which drops trailing zeros, so 12.50 shows as 12.5.
            const bool text = name == "BARKOD" || name == "STOKADI";
            values << (text ? QString::fromLatin1(table.AsString(name))
                            : QString::number(table.AsFloat(name)));
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList RxRows(MemTable& rx)
{
    return TableRows(rx, {"BARKOD", "MIKTAR", "KADET", "GADET", "FIYAT", "STOKADI"});
}

QStringList RxEnjRows(MemTable& enj)
{
    return TableRows(enj, {"BARKOD", "MIKTAR", "FIYAT"});
}
