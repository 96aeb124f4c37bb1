#pragma once
// Start and stop of the shared services when the library is loaded and
// unloaded, modal dialogs from the module's resources, and the "not
// supported on this platform" box.

#include "platform/ui/dialog.h"

// Keeps the instance handle, reads the locale settings, looks for the
// image-list library and finds the user-interface font.  Answers 1.
int shInit(HINSTANCE instance);
// Unregisters the image browser's window class and frees the image-list
// library.  The flag tells a process end (1) from an unload (0).
void shTerm(int flag);

INT_PTR shDialogBox(HINSTANCE instance, UINT templateId, HWND owner, DLGPROC proc, LPARAM param);

// Beeps and shows string 408 with the caption "Release 11.0" (string 407).
void shNotSupportedBox(HWND window);
