#pragma once
// Shortening a path or a text so that it fits the width of a window.

#include "platform/base/handles.h"
#include "platform/base/types.h"

// Shortens the text in place to about as many characters as the window's
// client width holds in the window's font (the system font when the window
// has none), counted with the text's average character width.  A text with
// at least two separators keeps whole leading and trailing components
// around "..." ("/home/.../file.txt"); any other text keeps its first and
// last characters around "...".  A text that fits is kept.
void shFitPathToWindow(HWND window, WCHAR* text);
