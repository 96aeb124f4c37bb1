#include "platform/resources/load_string.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/base/error_codes.h"
#include "resources/string_tables.h"

namespace {

constexpr const char* kEngineTable = "nprfe110";

std::mutex g_lock;
std::map<HINSTANCE, std::string>& tables()
{
    static std::map<HINSTANCE, std::string> registered;
    return registered;
}

const char16_t* findResource(HINSTANCE instance, UINT id)
{
    std::lock_guard guard(g_lock);
    auto it = tables().find(instance);
    return vx::resources::findString(it == tables().end() ? kEngineTable : it->second, id);
}

}  // namespace

void vxRegisterStringTable(HINSTANCE instance, const char* table)
{
    std::lock_guard guard(g_lock);
    if (table)
        tables()[instance] = table;
    else
        tables().erase(instance);
}

int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax)
{
    if (!lpBuffer || cchBufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char16_t* text = findResource(hInstance, uID);
    if (!text) {
        if (cchBufferMax > 0)
            lpBuffer[0] = 0;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    std::u16string_view view(text);
    if (cchBufferMax == 0) {
        *reinterpret_cast<const WCHAR**>(lpBuffer) = text;
        return static_cast<int>(view.size());
    }
    size_t n = view.size() < static_cast<size_t>(cchBufferMax - 1) ? view.size() : static_cast<size_t>(cchBufferMax - 1);
    view.copy(lpBuffer, n);
    lpBuffer[n] = 0;
    return static_cast<int>(n);
}
