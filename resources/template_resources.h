#pragma once
// The text template resources of the modules (resource type "TEMPLATE"),
// embedded from resources/templates/<module>/<id>.txt as UTF-16 text with
// CR LF line ends; each text ends in a terminator just past its length.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vx::resources {

struct TemplateResource {
    const char* module;
    uint32_t id;
    const char16_t* text;  // terminated
    size_t length;         // characters before the terminator
};

std::span<const TemplateResource> templateResources();

// The template of the module by number, or null; an empty module searches
// every module.
const TemplateResource* findTemplate(std::string_view module, uint32_t id);

}  // namespace vx::resources
