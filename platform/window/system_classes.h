#pragma once
// The system window classes: "edit", "STATIC", "BUTTON", "LISTBOX",
// "COMBOBOX", "SCROLLBAR" and the dialog class "#32770".

namespace vx::window {

// Registers the system classes once; called under the table lock.
void registerSystemClasses();

}  // namespace vx::window
