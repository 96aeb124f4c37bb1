#pragma once
// A heap of its own for a test, logging to a file the test can read.

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "runtime/memory/heap_block.h"
#include "runtime/memory/heap_manager.h"

class TestHeap {
public:
    explicit TestHeap(uint32_t flags = kHeapGuardCheck, size_t heapSize = 0x1F8000)
    {
        // A fresh file of our own: a death test's child never removes its log, and a
        // later process given the same id must not read that log as its own.
        std::string path = ::testing::TempDir() + "heap_XXXXXX.log";
        int fd = mkstemps(path.data(), 4);
        if (fd >= 0)
            close(fd);
        logPath_ = path;
        settings_.logFileName = logPath_;
        settings_.flags = flags;
        settings_.heapSize = heapSize;
    }
    ~TestHeap()
    {
        heap_.reset();
        unlink(logPath_.c_str());
    }

    HeapSettings& settings() { return settings_; }
    VxHeap& heap()
    {
        if (!heap_)
            heap_ = std::make_unique<VxHeap>(settings_);
        return *heap_;
    }
    VxHeap* operator->() { return &heap(); }

    std::string log() const
    {
        std::ifstream in(logPath_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    const std::string& logPath() const { return logPath_; }

private:
    HeapSettings settings_;
    std::string logPath_;
    std::unique_ptr<VxHeap> heap_;
};

inline uintptr_t headerOf(const void* block)
{
    return vx::heap::blockHeader(reinterpret_cast<uintptr_t>(block));
}
