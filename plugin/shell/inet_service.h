#pragma once
// The internet service the run time reaches through its "Inet" object: it
// opens hyperlinks, asks the browser for URLs and posts to them, and hands
// the data that come back to the application's routine "InternetData".

#include <cstdint>

#include "platform/npapi/vm_interfaces.h"

struct VXNPInstance;

struct VXNP_INET final : OB_IINET {
    explicit VXNP_INET(VXNPInstance* instance);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetURL(void* session, const char* url, void* reference) override;
    HRESULT PostURL(void* session, const char* url, const void* data, uint32_t length,
        const char* header, void* reference) override;
    HRESULT OpenHyperlink(void* reserved, const char* url) override;
    HRESULT DeliverData(const char* url, const void* data, uint32_t length, const char* path,
        void* reference, URL_IRESULT* result) override;
    void Destroy() override;

    uint32_t references = 0;
    uint32_t reserved = 0;
    VXNPInstance* instance;
    osFileOpenRead_t fileOpenRead = nullptr;
    osFileRead_t fileRead = nullptr;
    osFileSize_t fileSize = nullptr;
    osFileOpenNew_t fileOpenNew = nullptr;
    osFileWrite_t fileWrite = nullptr;
    osFileClose_t fileClose = nullptr;
    rtRoutineExecByName_t execByName = nullptr;
    rtReturnValGet_t returnValue = nullptr;
    ob_inet_binary_arg_t binaryArgument = nullptr;

private:
    ~VXNP_INET() = default;
    // Makes the instance's current request (one reference held by it).
    struct URL_RESULT* newRequest(void* session, const char* url, void* reference);
};
