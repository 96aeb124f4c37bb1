#pragma once
// The bitmap resources of the modules (.bmp files), embedded from
// resources/bitmaps/<module>/<id>.bmp.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vx::resources {

struct BitmapResource {
    const char* module;
    uint32_t id;
    const unsigned char* data;  // the whole .bmp file
    size_t size;
};

std::span<const BitmapResource> bitmapResources();

// The bitmap of the module by number; an empty module searches every module.
const BitmapResource* findBitmap(std::string_view module, uint32_t id);

}  // namespace vx::resources
