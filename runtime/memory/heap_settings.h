#pragma once
// The heap's settings, read from the environment once when the heap starts.

#include <cstddef>
#include <cstdint>
#include <string>

// Bits of the heap's flags word.
inline constexpr uint32_t kHeapDebug = 1;        // debug blocks
inline constexpr uint32_t kHeapCheck = 2;        // check all debug blocks on operations
inline constexpr uint32_t kHeapTrace = 4;        // log every operation
inline constexpr uint32_t kHeapFullPath = 16;    // log full source paths
inline constexpr uint32_t kHeapGuardCheck = 32;  // check guard words

struct HeapSettings {
    std::string logFileName;  // empty: no log
    bool logOverwrite = true;
    size_t memLowThreshold = 0;
    size_t poolThreshold = 0x40000;
    uint32_t flags = kHeapGuardCheck;
    size_t heapSize = 0x1F8000;
    long maxSlot = -1;    // negative: processors - 1
    long mpMaxSize = -1;  // negative: the last small class
    long allocInit = -1;  // fill byte of new debug blocks, -1 none
    long freeFill = -1;   // fill byte of freed debug-mode blocks, -1 none
    long checkInterval = 1;
    // Freed large blocks keep their pages resident for the next blocks, up
    // to this many bytes (the smaller of 1 GB and an eighth of the physical
    // memory), and give them back when not reused within the decay time.
    size_t retainedLimit = defaultRetainedLimit();
    long retainedDecay = 10000;  // milliseconds

    static HeapSettings fromEnvironment();
    static size_t defaultRetainedLimit();
};

// A size setting: decimal digits and an optional K, M or G (either case).
// False for anything else, on overflow, or above the user address space.
bool parseHeapSize(const char* text, size_t* out);

// The flag settings count as true when their first character is "t" or "T".
bool heapFlagValue(const char* text);

// VX_HEAP_RESET_BUDDY and VX_HEAP_PRINT_SIZEINDEX, read at each use.
bool heapResetBuddy();
long heapPrintSizeIndex();
