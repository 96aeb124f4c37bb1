#pragma once
// The resources of the module that an instance handle stands for.  One
// mapping, moduleOfInstance, serves every kind: strings, dialogs, menus,
// bitmaps, icons and cursors.

#include <span>
#include <string>

#include "platform/base/types.h"
#include "platform/resources/resource_name.h"
#include "resources/ui_resources.h"

// Names the resource module of an instance handle (the name is copied), as
// a deliverable does for its module handle once it is loaded; a null name
// forgets the handle.
void vxRegisterResourceModule(HINSTANCE instance, const char* module);

namespace vx::res {

// The resource module of an instance handle: the name registered for it,
// else the module name ("nprfe110" for libnprfe110.so) of the loaded shared
// object whose handle (as LoadLibraryW and GetModuleHandleW give it) the
// instance is or that holds the address it points at; empty for a null
// handle, the program or an unknown handle, whose lookups search every
// module.
std::string moduleOfInstance(HINSTANCE instance);

// String `id` of the instance's module, or null.
const char16_t* findString(HINSTANCE instance, UINT id);

// The dialog template or menu of the instance's module named by a number
// (a MAKEINTRESOURCE value) or by a text, or null.
const vx::resources::DialogResource* findDialog(HINSTANCE instance, LPCWSTR name);
const vx::resources::MenuResource* findMenu(HINSTANCE instance, LPCWSTR name);

enum class ImageKind { Bitmap, Icon, Cursor };

// The file bytes (.bmp) of the instance module's image named by number or
// by text.  Empty when there is none: modules hold bitmaps only, so an icon
// or cursor fails with ERROR_RESOURCE_TYPE_NOT_FOUND, an unknown bitmap with
// ERROR_RESOURCE_NAME_NOT_FOUND.
std::span<const BYTE> findImage(HINSTANCE instance, ImageKind kind, LPCWSTR name);

}  // namespace vx::res
