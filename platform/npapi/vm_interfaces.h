#pragma once
// The run time's side of the application-window mode: the three interfaces
// through which it reaches the plug-in (the context object, the internet
// service and a URL request's result, each with its slots in this order),
// the 8-byte value it stores in object fields and array elements, and its
// exports that the plug-in looks up by name.

#include <cstdint>

#include "platform/com/unknown.h"

struct URL_IRESULT;

// Slots 3 and 4 after IUnknown's.
struct OB_ICONTEXT : IUnknown {
    // The object of the service `name` ("Keyword", "ContextInformation",
    // "Internet"), made in the session; 0, or E_FAIL with null.
    virtual HRESULT GetService(void* session, const char* name, void* reserved, void** out) = 0;
    virtual void Destroy() = 0;  // the deleting destructor

protected:
    ~OB_ICONTEXT() = default;
};

// Slots 3 to 7 after IUnknown's.
struct OB_IINET : IUnknown {
    virtual HRESULT GetURL(void* session, const char* url, void* reference) = 0;
    virtual HRESULT PostURL(void* session, const char* url, const void* data, uint32_t length,
        const char* header, void* reference) = 0;
    virtual HRESULT OpenHyperlink(void* reserved, const char* url) = 0;
    virtual HRESULT DeliverData(const char* url, const void* data, uint32_t length,
        const char* path, void* reference, URL_IRESULT* result) = 0;
    virtual void Destroy() = 0;

protected:
    ~OB_IINET() = default;
};

// Slots 3 to 6 after IUnknown's.
struct URL_IRESULT : IUnknown {
    virtual HRESULT AppendData(const void* bytes, uint32_t length) = 0;
    virtual HRESULT Complete(const char* path) = 0;
    virtual HRESULT Nothing() = 0;
    virtual void Destroy() = 0;

protected:
    ~URL_IRESULT() = default;
};

// A value of the run time: a number or handle, its type word and flags.
struct VXRuntimeValue {
    uintptr_t value;
    uint16_t type;
    uint16_t flags;
};

inline constexpr uint16_t VX_VALUE_BOOLEAN = 0x0500;
inline constexpr uint16_t VX_VALUE_STRING = 0x0D00;
inline constexpr uint16_t VX_VALUE_ARRAY = 0x2D00;
inline constexpr uint16_t VX_VALUE_OBJECT = 0x1D00;
inline constexpr uint32_t VX_ARRAY_OF_STRINGS = 0x0006FFFF;

// The run time's exports.  Its start and stop routines have the forms of
// VXNPStartRoutine and VXNPStopRoutine (plugin/shell/np_module.h).
using rt_create_obinst_t = int32_t (*)(void* session, const char* className, void** out);
using ob_set_field_t = int32_t (*)(
    void* session, void* object, int32_t field, VXRuntimeValue value);
using ot_array_create_unbounded_t = void* (*)(void* session, uint32_t kind, int32_t flags);
using vxstg_strdup_t = void* (*)(void* session, const char* text, int32_t flags);
using ot_array_index_t = VXRuntimeValue* (*)(void* session, void* array, int32_t index);
using osFileOpenRead_t = intptr_t (*)(const char* path);
using osFileRead_t = int32_t (*)(intptr_t file, void* buffer, uint32_t size);
using osFileSize_t = int32_t (*)(intptr_t file);
using osFileOpenNew_t = intptr_t (*)(const char* path);
using osFileWrite_t = int32_t (*)(intptr_t file, const void* buffer, uint32_t size);
using osFileClose_t = int32_t (*)(intptr_t file);
using rtRoutineExecByName_t = int32_t (*)(
    void* reference, const char* routine, int32_t argc, VXRuntimeValue* argv);
using rtReturnValGet_t = int32_t (*)(void* reference, VXRuntimeValue* out);
using ob_inet_binary_arg_t = int32_t (*)(
    void* runtimeInstance, VXRuntimeValue* argument, const void* data, uint32_t length);
using ob_insert_instance_ref_t = int32_t (*)(void* session, void* reference, void** field);
using ob_clear_instance_ref_t = int32_t (*)(void* session, void** field);
