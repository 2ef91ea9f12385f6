#pragma once

struct CaptureState;
class PrescriptionRecorder;

// A prescription request ("JP002208" with "32I" anywhere): reads the fixed-width header into the
// request fields, leaves the line area (from position 198) in the buffer and reads its lines.
// Anything else changes nothing.
void ReadPrescriptionRequest(CaptureState& state);

// The server's answer ("JP000046"): with "26I" anywhere a cancellation, handed on as decoded;
// otherwise with "32I" a confirmation, whose header goes into the response fields and whose
// line area (from position 210) is left in the buffer for the recording. Anything else changes
// nothing.
void ReadPrescriptionResponse(CaptureState& state, PrescriptionRecorder& recorder);
