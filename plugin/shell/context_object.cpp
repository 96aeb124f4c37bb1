/*
 * Answers the run time's requests for a service by creating an object of one of the run time's
 * classes and setting its fields from the instance record. GetService finds the exports it needs
 * in the instance's run-time library, maps the service name to a class and fills the object, with
 * stringArray turning the EMBED lists into arrays. The function pointers are kept between
 * requests, so that library must stay loaded while requests can come.
 */
#include "plugin/shell/context_object.h"

#include <strings.h>

#include "plugin/shell/inet_service.h"
#include "plugin/shell/np_instance.h"
#include "plugin/shell/runtime_routine.h"

namespace {

// The fields the run time's service classes take.
constexpr int32_t kSecuredField = 2;
constexpr int32_t kKeywordSecuredField = 3;
constexpr int32_t kKeywordNamesField = 4;
constexpr int32_t kKeywordValuesField = 5;
constexpr int32_t kInternetField = 10;

}  // namespace

HRESULT VXNP_CONTEXT::QueryInterface(REFIID, void** out)
{
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

ULONG VXNP_CONTEXT::AddRef() { return ++references; }

ULONG VXNP_CONTEXT::Release()
{
    // The count starts at 0, so a holder must call AddRef first. The step from 1 to 0 deletes the
    // object; a Release at 0 does nothing.
    if (references > 0 && --references == 0)
        Destroy();
    return 0;
}

void VXNP_CONTEXT::Destroy() { delete this; }

void* VXNP_CONTEXT::stringArray(void* session, char* const* texts, int16_t count)
{
    void* array = createArray(session, VX_ARRAY_OF_STRINGS, 0);
    for (int16_t i = 0; array && i < count; ++i) {
        VXRuntimeValue* element = arrayElement(session, array, i);
        if (!element)
            continue;
        // A pair skipped in parsing is null in both lists and becomes an empty string here, so
        // element i of the names still belongs to element i of the values.
        const char* text = texts && texts[i] ? texts[i] : "";
        element->value = reinterpret_cast<uintptr_t>(duplicateString(session, text, 0));
        element->type = VX_VALUE_STRING;
        element->flags = 6;
    }
    return array;
}

HRESULT VXNP_CONTEXT::GetService(void* session, const char* name, void*, void** out)
{
    if (!out)
        return E_FAIL;
    *out = nullptr;
    // createObject stands for the whole group: once it is found, none of the five is looked up
    // again.
    if (!createObject) {
        HMODULE library = instance->runtimeLibrary;
        npLookUp(library, "rt_create_obinst", createObject);
        npLookUp(library, "ob_set_field", setField);
        npLookUp(library, "ot_array_create_unbounded", createArray);
        npLookUp(library, "vxstg_strdup", duplicateString);
        npLookUp(library, "ot_array_index", arrayElement);
    }
    if (!name)
        return E_FAIL;
    // Case is ignored, and a name outside these three leaves className null and ends in E_FAIL.
    const char* className = strcasecmp(name, "Keyword") == 0 ? "PluginContextKeyword"
        : strcasecmp(name, "ContextInformation") == 0        ? "PluginContextInformation"
        : strcasecmp(name, "Internet") == 0                  ? "Inet"
                                                             : nullptr;
    if (!className || !createObject || !setField)
        return E_FAIL;
    void* object = nullptr;
    if (createObject(session, className, &object) != 1 || !object)
        return E_FAIL;
    const VXRuntimeValue secured{npLibrary().secured ? 1u : 0u, VX_VALUE_BOOLEAN, 1};
    if (strcasecmp(name, "Keyword") == 0) {
        setField(session, object, kKeywordSecuredField, secured);
        // Without the array exports the caller still gets the object, with only its secured field
        // set.
        if (createArray && duplicateString && arrayElement) {
            void* names = stringArray(session, instance->embedNames, instance->embedCount);
            setField(session, object, kKeywordNamesField,
                {reinterpret_cast<uintptr_t>(names), VX_VALUE_ARRAY, 6});
            void* values = stringArray(session, instance->embedValues, instance->embedCount);
            setField(session, object, kKeywordValuesField,
                {reinterpret_cast<uintptr_t>(values), VX_VALUE_ARRAY, 6});
        }
    } else if (strcasecmp(name, "ContextInformation") == 0) {
        setField(session, object, kSecuredField, secured);
    } else {
        setField(session, object, kSecuredField, secured);
        auto* inet = new VXNP_INET(instance);
        inet->AddRef();
        // The cast to OB_IINET* comes before the cast to an integer, so the stored address is that
        // of the interface. The reference taken above goes with the field.
        setField(session, object, kInternetField,
            {reinterpret_cast<uintptr_t>(static_cast<OB_IINET*>(inet)), VX_VALUE_OBJECT, 10});
    }
    *out = object;
    return 0;
}
