#pragma once
// The resource module that an instance handle stands for.

#include <string>

#include "platform/base/types.h"
#include "platform/resources/resource_name.h"
#include "resources/ui_resources.h"

namespace vx::ui {

// The module name ("nprfe110" for libnprfe110.so) of the loaded shared
// object whose handle (as LoadLibraryW and GetModuleHandleW give it) the
// instance is, or else that holds the address it points at; empty (every
// module) for a null handle, the program, or an unknown one.
std::string moduleOfInstance(HINSTANCE instance);

// The dialog template or menu of the instance's module named by a number
// (a MAKEINTRESOURCE value) or by a text.
const vx::resources::DialogResource* findDialogResource(HINSTANCE instance, LPCWSTR name);
const vx::resources::MenuResource* findMenuResource(HINSTANCE instance, LPCWSTR name);

}  // namespace vx::ui
