// Attribute strings of the XHTML element writer, as template sections and
// report authors write them: every attribute read has an XML name, and the
// text that follows a blank reads the same.

#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "web/xhtml/attribute_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string text = fuzz::terminatedText(data, size);
    const std::u16string_view view(text.c_str());
    const auto attributes = rfParseAttributeString(view);
    for (const RFXhtmlAttribute& a : attributes) {
        if (!rfIsXhtmlName(a.name))
            __builtin_trap();
    }
    const std::u16string padded = u" " + std::u16string(view);
    const auto again = rfParseAttributeString(padded);
    if (again.size() != attributes.size())
        __builtin_trap();
    for (size_t i = 0; i < again.size(); ++i) {
        if (again[i].name != attributes[i].name || again[i].value != attributes[i].value)
            __builtin_trap();
    }
    return 0;
}
