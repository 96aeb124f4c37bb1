#include "runtime/com/sequence_counter.h"

#include <atomic>

namespace {

// Constant-initialised before any code runs, so the first calls of several
// threads cannot race to create it; the increment is one atomic step.
std::atomic<uint32_t> g_nextSequence{1};

}  // namespace

uint32_t shNextSequenceNumber() { return g_nextSequence.fetch_add(1); }
