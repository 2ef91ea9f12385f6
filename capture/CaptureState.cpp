#include "capture/CaptureState.h"

MemTable CaptureState::MakeRxTable()
{
    using T = MemTable::FieldType;
    return MemTable({{"BARKOD", T::Text, 13},
                     {"MIKTAR", T::Float},
                     {"KADET", T::Float},
                     {"GADET", T::Float},
                     {"FIYAT", T::Float},
                     {"STOKADI", T::Text, 50}});
}

MemTable CaptureState::MakeRxEnjTable()
{
    using T = MemTable::FieldType;
    return MemTable({{"BARKOD", T::Text, 13}, {"MIKTAR", T::Float}, {"FIYAT", T::Float}});
}
