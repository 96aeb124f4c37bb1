// Ini files: the text model, and the profile functions over a file in any
// of its encodings.  A file reads back as its own text; a value written
// reads back as written, and every other line stays as it was.

#include "platform/settings/ini_file.h"

#include <string>

#include "platform/settings/profile.h"
#include "tests/fuzz/fuzz_input.h"

using vx::settings::IniFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::u16string text = fuzz::wideText(data, size);
    IniFile ini = IniFile::parse(text);
    if (ini.text() != text)
        __builtin_trap();
    const std::vector<std::u16string> sections = ini.sectionNames();
    const std::u16string section = sections.empty() ? u"S" : sections.front();
    const std::vector<std::u16string> keys = ini.keyNames(section);
    const std::u16string key = keys.empty() ? u"k" : keys.back();
    if (!section.empty() && !key.empty() && key.find(u'=') == std::u16string::npos) {
        ini.setValue(section, key, u"new value");
        if (ini.value(section, key) != u"new value")
            __builtin_trap();
    }

    // The same bytes as a file: a value written there reads back, and the
    // file's encoding and other values stay.
    static const fuzz::ScratchFile file(".ini");
    file.write(data, size);
    WCHAR before[64], after[64];
    GetPrivateProfileStringW(u"A", u"k", u"", before, 64, file.wide());
    if (!WritePrivateProfileStringW(u"Fuzz", u"written", u"\u00e9 value", file.wide()))
        return 0;
    WCHAR value[64];
    GetPrivateProfileStringW(u"Fuzz", u"written", u"", value, 64, file.wide());
    GetPrivateProfileStringW(u"A", u"k", u"", after, 64, file.wide());
    if (std::u16string(value) != u"\u00e9 value" || std::u16string(before) != after)
        __builtin_trap();
    return 0;
}
