/*
 * Maps handle numbers to shared kernel objects under one mutex. Lookups hand out a shared
 * reference, so callers work on the object after the lock is released and a concurrent close
 * cannot destroy it under them.
 */
#include "platform/kernel/handle_table.h"

#include <mutex>
#include <unordered_map>

#include "platform/base/error_codes.h"

namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    uintptr_t last = 0;
};

HandleTable& table()
{
    // Never destroyed, so code that runs during process exit can still use handles.
    static HandleTable* t = new HandleTable;  // lives as long as the process
    return *t;
}

// The object of a handle, taken out of the table when asked to.
std::shared_ptr<KernelObject> lookUp(HANDLE handle, bool remove)
{
    HandleTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // This copy keeps the object alive past the erase, so its destructor cannot run under the
    // lock.
    std::shared_ptr<KernelObject> object = it->second;
    if (remove)
        t.objects.erase(it);
    return object;
}

}  // namespace

DWORD KernelObject::wait(DWORD)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

void invalidHandleError() { SetLastError(ERROR_INVALID_HANDLE); }

HANDLE addKernelHandle(std::shared_ptr<KernelObject> object)
{
    HandleTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Handles run 4, 8, 12 and so on; counting under the lock keeps them unique.
    t.last += 4;
    t.objects.emplace(t.last, std::move(object));
    return reinterpret_cast<HANDLE>(t.last);
}

std::shared_ptr<KernelObject> findKernelHandle(HANDLE handle) { return lookUp(handle, false); }

std::shared_ptr<KernelObject> removeKernelHandle(HANDLE handle) { return lookUp(handle, true); }

BOOL CloseHandle(HANDLE handle)
{
    const std::shared_ptr<KernelObject> object = findKernelHandle(handle);
    // Objects with their own closing call, such as searches, stay in the table.
    if (!object || !object->closedByCloseHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The object is released outside the table's lock: ending it may close
    // a file or reap a process.
    return removeKernelHandle(handle) ? TRUE : FALSE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    const std::shared_ptr<KernelObject> object = findKernelHandle(handle);
    if (!object)
        return WAIT_FAILED;
    // Waits without the table's lock, so other threads can use handles meanwhile.
    return object->wait(milliseconds);
}
