#pragma once
// The extended error of the common dialogs: 0 when the last dialog was
// cancelled or succeeded, else one of the codes below.

#include "platform/base/types.h"

inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
inline constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

DWORD CommDlgExtendedError();

namespace vx::ui {

void setCommonDialogError(DWORD error);

}  // namespace vx::ui
