#pragma once
// The process's resident memory in bytes, for the benchmarks that measure
// what a report or its rows hold above a baseline; 0 when it cannot be read.

#include <cstddef>
#include <cstdio>

#include <unistd.h>

inline size_t rfBenchResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}
