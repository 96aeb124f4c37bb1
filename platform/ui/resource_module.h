#pragma once
// The resource module that an instance handle stands for.

#include <string>

#include "platform/base/types.h"

namespace vx::ui {

// The module name ("nprfe110" for libnprfe110.so) of the shared object that
// holds the address the handle points at; empty (every module) for a null
// handle or one that lies in no shared object.
std::string moduleOfInstance(HINSTANCE instance);

}  // namespace vx::ui
