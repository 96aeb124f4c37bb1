/*
 * Keeps the common dialogs' extended error per thread, so one thread's dialog cannot overwrite
 * another's.
 */
#include "platform/ui/common_dialog.h"

namespace {

thread_local DWORD g_lastError = 0;

}  // namespace

DWORD CommDlgExtendedError() { return g_lastError; }

namespace vx::ui {

void setCommonDialogError(DWORD error) { g_lastError = error; }

}  // namespace vx::ui
