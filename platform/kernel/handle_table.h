#pragma once
// The process's table of kernel object handles.  Files, searches, processes
// and any later kind of kernel object live here as subclasses of
// KernelObject; CloseHandle and WaitForSingleObject work on every kind.
// Handles are small multiples of 4 (never 0 or INVALID_HANDLE_VALUE) and are
// not reused while the process runs, so a stale handle is refused.

#include <memory>

#include "platform/base/types.h"

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED = 0x80;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Waits until the object is signalled: WAIT_OBJECT_0 or WAIT_TIMEOUT; an
    // object that cannot be waited for answers WAIT_FAILED with
    // ERROR_INVALID_HANDLE (the default).
    virtual DWORD wait(DWORD milliseconds);
    // False when the object must be closed by its own call (FindClose).
    virtual bool closedByCloseHandle() const { return true; }
};

// Enters an object; the table holds one reference until the handle closes.
HANDLE addKernelHandle(std::shared_ptr<KernelObject> object);
// The object of a handle, or null (last error ERROR_INVALID_HANDLE).
std::shared_ptr<KernelObject> findKernelHandle(HANDLE handle);
// Removes a handle; the object ends when its last user lets it go.
std::shared_ptr<KernelObject> removeKernelHandle(HANDLE handle);

// Sets ERROR_INVALID_HANDLE.
void invalidHandleError();

// The object of a handle when it is of the kind T, else null (last error
// ERROR_INVALID_HANDLE).
template <typename T>
std::shared_ptr<T> findKernelObject(HANDLE handle)
{
    auto object = std::dynamic_pointer_cast<T>(findKernelHandle(handle));
    if (!object)
        invalidHandleError();
    return object;
}

BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
