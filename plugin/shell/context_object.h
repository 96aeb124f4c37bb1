#pragma once
// The context object handed to the run time with its start: it answers the
// services "Keyword" (the EMBED names and values), "ContextInformation" and
// "Internet" with objects of the run time's own classes, made and filled
// through the run time's exports.

#include <cstdint>

#include "platform/npapi/vm_interfaces.h"

struct VXNPInstance;

struct VXNP_CONTEXT final : OB_ICONTEXT {
    explicit VXNP_CONTEXT(VXNPInstance* instance) : instance(instance) { }

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetService(void* session, const char* name, void* reserved, void** out) override;
    void Destroy() override;

    uint32_t references = 0;
    rt_create_obinst_t createObject = nullptr;  // looked up on the first request
    ob_set_field_t setField = nullptr;
    ot_array_create_unbounded_t createArray = nullptr;
    vxstg_strdup_t duplicateString = nullptr;
    ot_array_index_t arrayElement = nullptr;
    VXNPInstance* instance;

private:
    ~VXNP_CONTEXT() = default;
    void* stringArray(void* session, char* const* texts, int16_t count);
};
