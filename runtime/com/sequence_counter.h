#pragma once
// The process-wide sequence counter that gives the web generators unique
// numbers.  Safe to call from any thread.

#include <cstdint>

// The counter's value before it is raised by one; the first call gives 1.
uint32_t shNextSequenceNumber();
