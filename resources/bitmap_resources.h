#pragma once
// The bitmap resources of the modules (.bmp files), embedded from
// resources/bitmaps/<module>/<id>.bmp and <NAME>.bmp.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vx::resources {

struct BitmapResource {
    const char* module;
    uint32_t id;
    const char* name;           // a named bitmap's name, else null
    const unsigned char* data;  // the whole .bmp file
    size_t size;
};

std::span<const BitmapResource> bitmapResources();

// The bitmap of the module by number; an empty module searches every module.
const BitmapResource* findBitmap(std::string_view module, uint32_t id);
// The bitmap of the module by name, without regard to the case of ASCII
// letters; an empty module searches every module.
const BitmapResource* findNamedBitmap(std::string_view module, std::u16string_view name);

}  // namespace vx::resources
