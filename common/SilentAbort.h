#pragma once

// Ends the processing of the current event after the code has already shown its own message.
// It is deliberately not a std::exception: handlers that catch std::exception let it pass, and
// only the event dispatch (the proxy's socket notification, the application's notify) swallows
// it without any report.
struct SilentAbort
{
};

[[noreturn]] void AbortSilently();
