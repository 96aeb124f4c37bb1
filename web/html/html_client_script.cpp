#include "web/html/html_client_script.h"

#include "web/html/html_gen_args.h"
#include "web/html/html_renderer.h"

void RFHTMLSectionValues::init(int32_t r, int32_t c, const std::u16string& name)
{
    *this = RFHTMLSectionValues{};
    row = r;
    column = c;
    if (!name.empty())
        controlName = name;
}

void RFHTMLClientScript::expandSection(std::u16string&, const char16_t*, const RFHTMLSectionValues&)
{
}

void RFHTMLClientScript::writePageScript()
{
    const RFHTMLGenArgs& args = renderer_.args();
    if (args.pageCallbackRendering || args.fourGLWeb)
        return;
    renderer_.writeSubmitForm();
}

void RFHTMLClientScript::writeCompletionScript() { }

void RFHTMLClientScript::writeRowData(int32_t, std::u16string&) { }

void RFHTMLClientScript::writeRowInfo(int32_t, bool, std::u16string&) { }

void RFHTMLClientScript::writeLayerFormScript() { }

void RFHTMLClientScript::clearDefinitions() { }

bool RFHTMLClientScript::definesOnClient(const RFObjectRecord*) const { return false; }

void RFHTMLClientScript::finishPage(std::u16string&) { }
