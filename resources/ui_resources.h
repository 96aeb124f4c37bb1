#pragma once
// The dialog templates and menus of the modules, compiled from
// resources/dialogs/ and resources/menus/.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vx::resources {

struct DialogItemResource {
    const char16_t* className;
    int32_t id;
    const char16_t* text;
    uint32_t style;
    uint32_t exStyle;
    int16_t x, y, cx, cy;  // dialog units
};

struct DialogResource {
    const char* module;
    uint32_t id;           // 0 when named
    const char16_t* name;  // null when numbered
    const char16_t* caption;
    const char16_t* className;  // null for the standard dialog class
    uint32_t style;
    uint32_t exStyle;
    int16_t x, y, cx, cy;
    int16_t fontSize;
    const char16_t* fontFace;
    const DialogItemResource* items;
    size_t count;
};

// One menu item in the order of the text: a popup's items follow it, one
// level deeper, up to an item with the flag kMenuEnd.
struct MenuItemResource {
    uint8_t level;
    uint32_t flags;  // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED
    uint32_t id;
    const char16_t* text;
};
inline constexpr uint32_t kMenuEnd = 0x80;

struct MenuResource {
    const char* module;
    uint32_t id;
    const char16_t* name;
    const MenuItemResource* items;
    size_t count;
};

std::span<const DialogResource> dialogResources();
std::span<const MenuResource> menuResources();

// The template of the module by number or (when the name is not empty) by
// name, compared without case; an empty module searches every module.
const DialogResource* findDialog(std::string_view module, uint32_t id, std::u16string_view name);
const MenuResource* findMenu(std::string_view module, uint32_t id, std::u16string_view name);

}  // namespace vx::resources
