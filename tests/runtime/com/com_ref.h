#pragma once
// A test's own reference to a COM-style object (or a data blob or iterator),
// released at the end of scope.

#include <utility>

template <class T>
struct Ref {
    T* p = nullptr;
    Ref() = default;
    explicit Ref(T* object) : p(object) { }
    Ref(Ref&& other) noexcept : p(std::exchange(other.p, nullptr)) { }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref()
    {
        if (p != nullptr)
            p->Release();
    }
    T** out() { return &p; }
    void** outVoid() { return reinterpret_cast<void**>(&p); }
    T* operator->() const { return p; }
};
