/*
 * Holds the module handles that string resources load from, and serves the graph's property
 * dialogs: setting codes to names and back, hints, error messages, quoting, centring and help.
 * bgrInit must run first, because the handles start as null and the string loads here go through
 * them. A code becomes a string id by offset or table, and the id becomes text. The reverse
 * lookups load the names one after another and compare, so they follow whatever text the resources
 * hold.
 */
#include "graph/graph_module.h"

#include <cstdio>
#include <string_view>

#include "platform/base/ascii_case.h"
#include "platform/display/system_metrics.h"
#include "platform/kernel/module.h"
#include "platform/resources/load_string.h"
#include "platform/ui/message_box.h"
#include "platform/window/window.h"
#include "runtime/loaders/loader_directory.h"

namespace {

HINSTANCE g_graphInstance = nullptr;
HINSTANCE g_styleInstance = nullptr;
HINSTANCE g_controlInstance = nullptr;

constexpr UINT kAlignmentNames = 5200;
constexpr int32_t kLastAlignment = 2;
constexpr int kAlignmentUnits = 28;
constexpr UINT kRotationNames = 5300;
constexpr int kRotationUnits = 62;
// Angles are in tenths of a degree, so 3600 is a full circle.
constexpr int32_t kFullTurn = 3600;
// The rotations a name stands for, in the order of their names.
constexpr int32_t kRotations[] = {0, 450, 900, 3150, 2700};

// Indexed by type minus 1, and the ids are not in type order: type 3 takes 3605 and type 4 takes
// 3603.
constexpr UINT kDataTypeWords[] = {3601, 3602, 3605, 3603, 3604};
constexpr int32_t kFirstDataType = 1;
constexpr int32_t kLastDataType = 5;

constexpr UINT kNotValidText = 3606;
constexpr UINT kNotValidCaption = 3607;
constexpr int kMessageUnits = 4096;
constexpr int kMessageTextUnits = 50;

struct Hint {
    int32_t control;
    UINT string;
};
constexpr Hint kHints[] = {{1527, 1202}, {1528, 1201}, {1619, 1203}, {1715, 1206}, {1716, 1205}};

constexpr int kClassUnits = 64;

// Static storage keeps a returned pointer valid, but the next lookup of the same kind replaces the
// text behind it.
WCHAR g_alignmentName[kAlignmentUnits + 1];
WCHAR g_rotationName[kRotationUnits + 1];

// `units` counts the terminator. A missing string and an empty one both come back as null.
const WCHAR* loadInto(UINT id, WCHAR* buffer, int units)
{
    return LoadStringW(g_styleInstance, id, buffer, units) > 0 ? buffer : nullptr;
}

// Null matches nothing, not even another null, so a null name never finds a code.
bool same(const WCHAR* a, const WCHAR* b)
{
    return a && b && std::u16string_view(a) == std::u16string_view(b);
}

}  // namespace

int32_t bgrInit(HINSTANCE module)
{
    g_graphInstance = module;
    g_styleInstance = module;
    g_controlInstance = module;
    return 1;
}

void bgrTerm() { }

HINSTANCE bgrGraphInstance() { return g_graphInstance; }
HINSTANCE bgrStyleInstance() { return g_styleInstance; }
HINSTANCE bgrControlInstance() { return g_controlInstance; }

BOOL BGR_EnableChildWindowProc(HWND window, LPARAM flag)
{
    WCHAR name[kClassUnits] = {};
    GetClassNameW(window, name, kClassUnits);
    // Lowered first, so that "Static" and "STATIC" are both left alone.
    if (vx::asciiLowered(std::u16string(name)) != u"static")
        EnableWindow(window, flag != 0);
    return TRUE;
}

const WCHAR* bgrAlignmentName(int32_t code)
{
    if (code < 0 || code > kLastAlignment)
        return nullptr;
    return loadInto(
        kAlignmentNames + static_cast<UINT>(code), g_alignmentName, kAlignmentUnits + 1);
}

// Every step loads into the shared buffer of bgrAlignmentName, so a pointer obtained there earlier
// changes its text during this search. The first name that fails to load ends the search with
// kBgrNoCode.
int32_t bgrAlignmentCode(const WCHAR* name)
{
    for (int32_t code = 0; code <= kLastAlignment; ++code) {
        const WCHAR* known = bgrAlignmentName(code);
        if (!known)
            break;
        if (same(known, name))
            return code;
    }
    return kBgrNoCode;
}

const WCHAR* bgrRotationName(int32_t escapement)
{
    // The second remainder brings negative angles into 0 to 3599: -900 stays -900 after the first
    // one, then becomes 2700.
    const int32_t r = ((escapement % kFullTurn) + kFullTurn) % kFullTurn;
    UINT index = 0;
    // Angles between the named ones fall into bands: 1 to 450 gives index 1, 451 to 1800 index 2,
    // 3150 to 3599 index 3, and what is left, 1801 to 3149, index 4. So 2700 reaches the last
    // branch, and kRotations[4] turns its name back into 2700. The test for 3150 has to stay ahead
    // of that final else.
    if (r == 0)
        index = 0;
    else if (r <= 450)
        index = 1;
    else if (r <= 1800)
        index = 2;
    else if (r >= 3150)
        index = 3;
    else
        index = 4;
    return loadInto(kRotationNames + index, g_rotationName, kRotationUnits + 1);
}

// Loads into a local buffer, so unlike the alignment search it leaves the text last returned by
// bgrRotationName intact. String ids and kRotations run in parallel, and their order must stay the
// same.
int32_t bgrRotationCode(const WCHAR* name)
{
    for (UINT i = 0; i < std::size(kRotations); ++i) {
        WCHAR known[kRotationUnits + 1];
        const WCHAR* text = loadInto(kRotationNames + i, known, kRotationUnits + 1);
        if (!text)
            break;
        if (same(text, name))
            return kRotations[i];
    }
    return -1;
}

// The 0 says that type and buffer were acceptable; the result of the load itself is not reported.
int32_t bgrDataTypeName(int32_t type, WCHAR* buffer, int32_t size)
{
    if (type < kFirstDataType || type > kLastDataType || !buffer || size <= 0)
        return -1;
    LoadStringW(g_styleInstance, kDataTypeWords[type - kFirstDataType], buffer, size);
    return 0;
}

// An unknown type gives 5, one past the last index, which bgrDataTypeOfIndex maps to 0: type 3
// goes to 2 and back to 3, while type 9 goes to 5 and back to 0.
int32_t bgrDataTypeIndex(int32_t type)
{
    return type >= kFirstDataType && type <= kLastDataType ? type - kFirstDataType : kLastDataType;
}

int32_t bgrDataTypeOfIndex(int32_t index)
{
    return index >= 0 && index <= kLastDataType - kFirstDataType ? index + kFirstDataType : 0;
}

int32_t bgrEntryHint(int32_t control, WCHAR* buffer, int32_t size)
{
    // Tested before the search, so a bad size gives -1 even for a control that has no hint.
    if (size <= 0)
        return -1;
    for (const Hint& hint : kHints) {
        if (hint.control == control)
            return LoadStringW(g_graphInstance, hint.string, buffer, size) > 0 ? 0 : -2;
    }
    return 1;
}

int32_t bgrEntryNotValid(HWND dialog, int32_t control)
{
    WCHAR text[kMessageUnits] = {};
    GetWindowTextW(GetDlgItem(dialog, control), text, kMessageUnits);
    WCHAR pattern[kMessageTextUnits] = {};
    LoadStringW(g_styleInstance, kNotValidText, pattern, kMessageTextUnits);
    // The message: the pattern with the text in place of its "%s", then the
    // hint after an empty line, cut to the buffer.
    std::u16string message;
    const std::u16string_view p(pattern);
    // The text is spliced in by hand instead of being formatted, so percent signs typed by the
    // user appear as they are. Only the first marker is replaced; a pattern without one is shown
    // alone.
    const size_t at = p.find(u"%s");
    if (at == std::u16string_view::npos) {
        message = p;
    } else {
        message = std::u16string(p.substr(0, at)) + text + std::u16string(p.substr(at + 2));
    }
    WCHAR hint[kMessageUnits] = {};
    if (bgrEntryHint(control, hint, kMessageUnits) == 0)
        message += std::u16string(u"\n\n") + hint;
    // Leaves at most 4095 units.
    if (message.size() >= kMessageUnits)
        message.resize(kMessageUnits - 1);
    WCHAR caption[kMessageTextUnits] = {};
    LoadStringW(g_styleInstance, kNotValidCaption, caption, kMessageTextUnits);
    MessageBoxW(dialog, message.c_str(), caption, MB_OK);
    return 0;
}

int32_t bgrEscapeQuotes(const WCHAR* text, WCHAR* output, int32_t size)
{
    if (!text || !output)
        return -1;
    if (size <= 0)
        return -2;
    int32_t n = 0;
    for (; *text; ++text) {
        // A quote and its "~" are checked as a pair, so the output never ends in a "~" cut off
        // from its quote. With size 4, a"b gives a~" and -3: the pair fills units 1 and 2, and b
        // would take the terminator's place.
        const int32_t needs = *text == u'"' ? 2 : 1;
        if (n + needs > size - 1) {
            output[n] = 0;
            return -3;
        }
        if (needs == 2)
            output[n++] = u'~';
        output[n++] = *text;
    }
    output[n] = 0;
    return 0;
}

void bgrCenterWindow(HWND window)
{
    RECT r = {};
    GetWindowRect(window, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // A window 800 wide on a screen of 1920 gets x = 560; one larger than the screen gets a
    // negative position. The two zeros for the size are ignored because of SWP_NOSIZE.
    SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
        (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
        SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
}

int32_t bgrDialogHelp(const void* owner, int32_t topic)
{
    using HelpFn = int32_t (*)(HWND, intptr_t, int32_t);
    HMODULE library = shLoadOutsideLibrary(u"vxsys110.dll");
    if (!library) {
        MessageBoxW(nullptr, u"Error loading VXSYS.DLL", u"Library Load", MB_OK);
        return 0;
    }
    int32_t result = 0;
    if (void* entry = shEntryAddress(library, "VX_HelpForDialogEx")) {
        // The owner is read as two pointer-sized words: the first is used as the window, the
        // second is handed on untouched. It must not be null once the entry point is found.
        const auto* words = static_cast<const intptr_t*>(owner);
        result = shEntryAs<HelpFn>(entry)(reinterpret_cast<HWND>(words[0]), words[1], topic);
    }
    // Reached with or without the entry point, so each successful load is paired with one release.
    FreeLibrary(library);
    return result;
}
