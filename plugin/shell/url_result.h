#pragma once
// One URL request of the run time: it collects the data of the browser's
// stream and, when the stream completes, hands them to the internet
// service for delivery.

#include <cstdint>
#include <string>

#include "platform/kernel/module.h"
#include "platform/npapi/vm_interfaces.h"

struct VXNP_INET;

struct URL_RESULT final : URL_IRESULT {
    // Loads the run time for itself and registers the object reference.
    URL_RESULT(const char* url, void* session, void* reference, VXNP_INET* inet);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT AppendData(const void* bytes, uint32_t length) override;
    HRESULT Complete(const char* path) override;
    HRESULT Nothing() override;
    void Destroy() override;

    std::string url;
    char* data = nullptr;
    uint32_t length = 0;
    void* reference = nullptr;  // registered with the run time
    VXNP_INET* inet;
    uint32_t references = 0;
    HMODULE runtimeLibrary = nullptr;
    void* session;
    ob_insert_instance_ref_t insertReference = nullptr;
    ob_clear_instance_ref_t clearReference = nullptr;

private:
    ~URL_RESULT() = default;
};
