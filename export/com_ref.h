#pragma once
// RFComRef: holds one reference to an interface object, or nothing, and
// releases it when it goes.

template <class T>
class RFComRef {
public:
    RFComRef() = default;
    // Adds a reference of its own.
    explicit RFComRef(T* object) : object_(object)
    {
        if (object_)
            object_->AddRef();
    }
    RFComRef(const RFComRef& other) : RFComRef(other.object_) { }
    RFComRef(RFComRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    RFComRef& operator=(RFComRef other) noexcept
    {
        T* held = object_;
        object_ = other.object_;
        other.object_ = held;
        return *this;
    }
    ~RFComRef() { reset(); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset()
    {
        if (object_)
            object_->Release();
        object_ = nullptr;
    }
    // Empties the holder and answers its slot, to receive a new reference.
    T** receive()
    {
        reset();
        return &object_;
    }

private:
    T* object_ = nullptr;
};
