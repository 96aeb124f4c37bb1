/*
 * Walks the template table in order and returns the first entry matching number and module, or
 * null.
 */
#include "resources/template_resources.h"

namespace vx::resources {

const TemplateResource* findTemplate(std::string_view module, uint32_t id)
{
    for (const TemplateResource& r : templateResources())
        if (r.id == id && (module.empty() || module == r.module))
            return &r;
    return nullptr;
}

}  // namespace vx::resources
