#pragma once
// The size of the screen the layer stands in for (no display exists).

namespace vx::gdi {

inline int screenWidth() { return 1280; }
inline int screenHeight() { return 1024; }

}  // namespace vx::gdi
