#pragma once
// The per-report error trap: an error raised deep in the engine throws an
// RFTrap, which the entry point that set the trap catches and answers as a
// failed request.

#include <cstdint>

struct RFTrap {
    int32_t code;
};

// Raises the trap of the request that is running.
[[noreturn]] inline void rfRaiseTrap(int32_t code) { throw RFTrap{code}; }
