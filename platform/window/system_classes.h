#pragma once
// The system window classes: "edit", "STATIC", "BUTTON", "LISTBOX",
// "COMBOBOX", "SCROLLBAR" and the dialog class "#32770".

#include "platform/window/window.h"

namespace vx::window {

// Registers the system classes once; called under the table lock.
void registerSystemClasses();

// The dialog manager sits above the window manager: it installs its window
// procedure (DefDlgProcW) for the class "#32770" when it is linked in.  Until
// then the class answers as DefWindowProcW.
void setDialogClassProc(WNDPROC proc);

}  // namespace vx::window
