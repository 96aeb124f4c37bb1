/*
 * Looks a web function up by name in a small table and runs it, turning the call's arguments into
 * UTF-16 text and its result into an Answer.
 */
#include "host/command/serve_web_calls.h"

#include "web/context/web_action.h"

namespace {

Answer webAction(HWND window, const Args& a)
{
    // A null argument is passed on as empty text, not as a null pointer.
    const std::u16string action = a[0].kind == CallArg::Kind::Null ? u"" : text(a[0]);
    const std::u16string context = a[1].kind == CallArg::Kind::Null ? u"" : text(a[1]);
    return code(rfWebAction(window, action.c_str(), context.c_str()));
}

const Function kWebCalls[] = {
    {"WebAction", "ss", webAction},
};

}  // namespace

const Function* findWebCall(const std::string& name)
{
    for (const Function& f : kWebCalls)
        if (name == f.name)
            return &f;
    return nullptr;
}
