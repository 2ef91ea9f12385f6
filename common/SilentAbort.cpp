#include "common/SilentAbort.h"

void AbortSilently()
{
    throw SilentAbort{};
}
