#pragma once
// What a caller may keep of windows' words: a count raised whenever a
// window leaves the table or any window's extra bytes (its window words)
// change.  What a caller read of a window's words stays true while the
// count has not moved, so a loop of calls on one window need not look the
// window up each time.

#include <atomic>
#include <cstdint>

namespace vx::window {

extern std::atomic<uint64_t> g_wordsGeneration;

inline uint64_t wordsGeneration() { return g_wordsGeneration.load(std::memory_order_acquire); }

}  // namespace vx::window
