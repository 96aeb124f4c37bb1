#pragma once
// The owner of a handle of a C library or of the platform: it frees the
// handle exactly once with the given function, on every path, and can be
// moved but not copied.  It passes as its handle to the calls that take one.

#include <utility>

namespace vx {

template <class T, auto Free>
class Owned {
public:
    Owned() = default;
    explicit Owned(T* handle) noexcept : handle_(handle) { }
    Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) { }
    Owned& operator=(Owned&& other) noexcept
    {
        reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { reset(); }

    T* get() const noexcept { return handle_; }
    operator T*() const noexcept { return handle_; }
    // Gives the handle up without freeing it.
    T* release() noexcept { return std::exchange(handle_, nullptr); }
    // Frees the handle held and takes `handle`.
    void reset(T* handle = nullptr) noexcept
    {
        if (handle_)
            Free(handle_);
        handle_ = handle;
    }

private:
    T* handle_ = nullptr;
};

}  // namespace vx
