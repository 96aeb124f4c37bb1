/*
 * Searches the embedded bitmap table in order, by number or by name, and returns the first match
 * or null. The number search passes over named entries, whatever their id.
 */
#include "resources/bitmap_resources.h"

namespace vx::resources {

const BitmapResource* findBitmap(std::string_view module, uint32_t id)
{
    for (const BitmapResource& r : bitmapResources())
        if ((module.empty() || module == r.module) && !r.name && r.id == id)
            return &r;
    return nullptr;
}

namespace {

char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool sameName(const char* stored, std::u16string_view name)
{
    size_t i = 0;
    for (; stored[i] && i < name.size(); ++i)
        if (upper(static_cast<unsigned char>(stored[i])) != upper(name[i]))
            return false;
    // Both texts must end together, so "OPEN" does not match "OPENED".
    return !stored[i] && i == name.size();
}

}  // namespace

const BitmapResource* findNamedBitmap(std::string_view module, std::u16string_view name)
{
    for (const BitmapResource& r : bitmapResources())
        if ((module.empty() || module == r.module) && r.name && sameName(r.name, name))
            return &r;
    return nullptr;
}

}  // namespace vx::resources
