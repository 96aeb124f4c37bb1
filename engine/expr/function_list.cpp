// The function templates of the expression dialog.

#include "engine/expr/function_list.h"

#include <cstring>
#include <string>

#include "engine/base/expr_node.h"
#include "engine/expr/expr_functions.h"
#include "platform/window/controls.h"
#include "platform/window/messages.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"

namespace {

// The two named scopes are matched before the sign test, so that test sees only other values: 0
// gives "all" and 3 gives "group 3".
std::u16string scopeText(int32_t scope)
{
    switch (scope) {
    case RF_SCOPE_PAGE:
        return u"page";
    case RF_SCOPE_OBJECT:
        return u"crosstab";
    default:
        break;
    }
    if (scope <= 0)
        return u"all";
    const std::string digits = "group " + std::to_string(scope);
    // The text is plain ASCII, so widening it char by char gives valid UTF-16.
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

void rfExprFunctionList(
    MemContext* memory, HWND listBox, int32_t scope, int32_t* count, ShList* list)
{
    if (!listBox && !list)
        return;
    int32_t n = 0;
    const RFExprTemplate* templates = rfExprTemplates(&n);
    const std::u16string scopeWords = scopeText(scope);
    for (int32_t i = 0; i < n; ++i) {
        std::u16string text = templates[i].text;
        // Only the first "%s" is replaced; a template without one is listed unchanged.
        const size_t at = text.find(u"%s");
        if (at != std::u16string::npos)
            text.replace(at, 2, scopeWords);
        // The list box wins when both targets are given. A list without a memory context gets no
        // entries, though the count is still set.
        if (listBox) {
            // Index -1 makes LB_INSERTSTRING add at the end and, unlike LB_ADDSTRING, it does not
            // sort, so the templates keep their table order.
            SendMessageW(listBox, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                reinterpret_cast<LPARAM>(text.c_str()));
        } else if (memory) {
            // The terminator is copied too: 10 characters take 22 bytes.
            const size_t bytes = (text.size() + 1) * sizeof(char16_t);
            auto* copy = static_cast<char16_t*>(memAlloc(memory, bytes, nullptr));
            // A failed allocation skips just this entry, so the list may end up shorter than the
            // reported count.
            if (copy) {
                std::memcpy(copy, text.c_str(), bytes);
                shListAppend(list, copy);
            }
        }
    }
    if (count)
        *count = n;
}
