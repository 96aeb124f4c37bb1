/*
 * Maps lower-case face names to substitutes through a hash table with chained entries. The first
 * substitution fills it in two steps: the installed faces are enumerated, then the ini file's
 * mappings are checked against them. Later calls only look up, and the sans serif alias is tried
 * when the table offers no substitute. One mutex guards the table and the alias; the helpers in
 * the unnamed namespace take no lock themselves and count on the caller holding it.
 */
#include "runtime/fonts/font_substitution.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/wide_string.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/settings/profile.h"
#include "runtime/module/module_instance.h"

namespace {

constexpr int kBuckets = 50;
constexpr DWORD kKeyTextSize = 2048;

struct FontEntry {
    // Points at another entry of the same table without owning it. Entries stay at their heap
    // address when a chain grows, and they are freed only all together.
    FontEntry* substitute;  // an installed face, or null for an installed face itself
    std::unique_ptr<FontEntry> next;
    WCHAR face[kMaxFaceLength + 1];
};

struct FontTable {
    std::array<std::unique_ptr<FontEntry>, kBuckets> buckets{};
    bool built = false;
    WCHAR alias[kMaxFaceLength + 1] = {};  // what "vx sans serif" stands for
};

std::mutex g_lock;
FontTable g_table;

// The sum depends on case, so names must be lower-cased before they get here. "ab" gives 97 + 98 =
// 195, hence bucket 45.
int bucketOf(LPCWSTR face)
{
    uint16_t sum = 0;
    for (; *face; ++face)
        sum = static_cast<uint16_t>(sum + *face);
    return sum % kBuckets;
}

FontEntry* findEntry(LPCWSTR face)
{
    for (FontEntry* e = g_table.buckets[bucketOf(face)].get(); e; e = e->next.get())
        if (crt::wcscmp(e->face, face) == 0)
            return e;
    return nullptr;
}

FontEntry* addEntry(LPCWSTR face, FontEntry* substitute)
{
    if (FontEntry* e = findEntry(face)) {
        e->substitute = substitute;
        return e;
    }
    auto e = std::make_unique<FontEntry>();
    crt::wcscpy(e->face, face);
    e->substitute = substitute;
    int b = bucketOf(face);
    // The old chain has to move behind the new entry first; storing the new head before that would
    // destroy the chain.
    e->next = std::move(g_table.buckets[b]);
    g_table.buckets[b] = std::move(e);
    return g_table.buckets[b].get();
}

// Copies a face name lower-cased; false (and nothing copied) when it is
// empty or longer than a face name can be.
bool lowerFace(LPCWSTR source, WCHAR (&target)[kMaxFaceLength + 1])
{
    size_t n = crt::wcslen(source);
    if (n == 0 || n > static_cast<size_t>(kMaxFaceLength))
        return false;
    crt::wcscpy(target, source);
    CharLowerW(target);
    return true;
}

// Windows can report one face several times, once for each character set, hence the check for a
// known face. Answering 1 keeps the enumeration going.
int addFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM)
{
    WCHAR face[kMaxFaceLength + 1];
    if (lowerFace(font->lfFaceName, face) && !findEntry(face))
        addEntry(face, nullptr);
    return 1;
}

bool isTrue(LPCWSTR text)
{
    return crt::_wcsicmp(text, u"TRUE") == 0 || crt::_wcsicmp(text, u"YES") == 0 ||
        crt::wcscmp(text, u"1") == 0;
}

void buildTable()
{
    {
        vx::gdi::ScreenDc screen(GetDC(nullptr));
        LOGFONTW all{};
        all.lfCharSet = DEFAULT_CHARSET;
        EnumFontFamiliesExW(screen, &all, addFamily, 0, 0);
    }

    WCHAR ini[MAX_PATH + 16];
    shModulePath(MAX_PATH, shInstance(), ini);
    crt::wcscat(ini, u"vxfnt110.ini");

    std::vector<WCHAR> keys(kKeyTextSize);
    // With a null key name the call returns all key names of the section, each ending in a zero,
    // with one more zero after the last. The loop below steps from name to name and stops at the
    // empty one.
    DWORD n =
        GetPrivateProfileStringW(u"FontSubstitutes", nullptr, u"", keys.data(), kKeyTextSize, ini);
    if (n > 0) {
        WCHAR option[16];
        GetPrivateProfileStringW(u"Options", u"ForceSubstitution", u"NO", option, 16, ini);
        bool force = isTrue(option);
        for (const WCHAR* key = keys.data(); *key; key += crt::wcslen(key) + 1) {
            WCHAR face[kMaxFaceLength + 1];
            if (!lowerFace(key, face))
                continue;  // no font has such a name
            if (!force && findEntry(face))
                continue;
            // One unit more than a valid name needs: a value that is too long arrives as 32
            // characters and is refused by lowerFace, not cut to a valid 31.
            WCHAR value[kMaxFaceLength + 2];
            GetPrivateProfileStringW(u"FontSubstitutes", key, u"", value, kMaxFaceLength + 2, ini);
            WCHAR target[kMaxFaceLength + 1];
            if (!lowerFace(value, target))
                continue;
            FontEntry* installed = findEntry(target);
            // The target must be an installed face that is not itself mapped, and not the face
            // being mapped. With ForceSubstitution, once a maps to b, a later b to a is refused,
            // so two faces cannot swap.
            if (installed && !installed->substitute && installed != findEntry(face))
                addEntry(face, installed);
        }
    }
    g_table.built = true;
}

}  // namespace

void shFontSubstitute(LPWSTR face)
{
    if (!face)
        return;
    // Held while the table is built too, so a second thread waits and then finds it complete.
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_table.built)
        buildTable();
    if (FontEntry* e = findEntry(face); e && e->substitute)
        crt::wcscpy(face, e->substitute->face);
    else if (g_table.alias[0] && crt::wcscmp(face, u"vx sans serif") == 0)
        crt::wcscpy(face, g_table.alias);
}

void shFontTableFree()
{
    std::lock_guard<std::mutex> lock(g_lock);
    for (std::unique_ptr<FontEntry>& head : g_table.buckets)
        head.reset();
    // Makes the next substitution enumerate the fonts and read the ini file again; the alias is
    // not cleared.
    g_table.built = false;
}

void shSetSansSerifAlias(LPCWSTR face)
{
    std::lock_guard<std::mutex> lock(g_lock);
    // Cleared first, so a null, empty or overlong name leaves no alias.
    g_table.alias[0] = 0;
    if (face)
        lowerFace(face, g_table.alias);
}
