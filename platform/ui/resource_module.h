#pragma once
// The resource module that an instance handle stands for.

#include <string>

#include "platform/base/types.h"

namespace vx::ui {

// The module name ("nprfe110" for libnprfe110.so) of the loaded shared
// object whose handle (as LoadLibraryW and GetModuleHandleW give it) the
// instance is, or else that holds the address it points at; empty (every
// module) for a null handle, the program, or an unknown one.
std::string moduleOfInstance(HINSTANCE instance);

}  // namespace vx::ui
