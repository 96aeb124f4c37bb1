#include "platform/ui/common_dialog.h"

namespace {

thread_local DWORD lastError = 0;

}  // namespace

DWORD CommDlgExtendedError() { return lastError; }

namespace vx::ui {

void setCommonDialogError(DWORD error) { lastError = error; }

}  // namespace vx::ui
