#pragma once
// The graph engine's start and stop with the library that carries it, the
// resource instance its strings and bitmaps come from, the exported
// window-enumeration callback, and the helpers of the graph property
// dialogs: names of setting codes, the check message of an invalid entry,
// quoting, centring and help through the product's system-services library.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"

// Keeps the module handle as the resource instance; 1.
int32_t bgrInit(HINSTANCE module);
// Nothing to stop.
void bgrTerm();

// The resource instance of the graph's strings and bitmaps, of the text
// defaults and style names, and of the OLE control layer's strings.
HINSTANCE bgrGraphInstance();
HINSTANCE bgrStyleInstance();
HINSTANCE bgrControlInstance();

// Enables (flag not 0) or disables a child window unless it is a "static";
// TRUE, so that the enumeration goes on.
VX_EXPORT BOOL BGR_EnableChildWindowProc(HWND window, LPARAM flag);

// An unknown name's code.
inline constexpr int32_t kBgrNoCode = 99;

// Alignment names ("Left", "Center", "Right") and codes 0 to 2; the name in
// a shared buffer (overwritten by the next call), or null.
const WCHAR* bgrAlignmentName(int32_t code);
int32_t bgrAlignmentCode(const WCHAR* name);
// Rotation names of an escapement in tenths of degrees; the code of a name
// is 0, 450, 900, 3150 or 2700, -1 when none matches.
const WCHAR* bgrRotationName(int32_t escapement);
int32_t bgrRotationCode(const WCHAR* name);
// The data-type word (1 "char(255)", 2 "number", 3 "datetime", 4 "date",
// 5 "time") into the buffer; 0, -1 for another type.
int32_t bgrDataTypeName(int32_t type, WCHAR* buffer, int32_t size);
// Data types 1 to 5 as combo indexes 0 to 4 (5 for another), and back (0).
int32_t bgrDataTypeIndex(int32_t type);
int32_t bgrDataTypeOfIndex(int32_t index);

// The hint of a dialog field into the buffer: 0; 1 for a field without
// one, -1 for a size of 0 or less, -2 when the string is missing.
int32_t bgrEntryHint(int32_t control, WCHAR* buffer, int32_t size);
// Shows "Entry '...' not valid!" for the control's text (with its hint) in a
// message box owned by the dialog; 0.
int32_t bgrEntryNotValid(HWND dialog, int32_t control);
// Copies the text with "~" before each double quote: 0; -1 for a null text
// or output, -2 for a size of 0 or less, -3 when not all of it fitted.
int32_t bgrEscapeQuotes(const WCHAR* text, WCHAR* output, int32_t size);
// Moves the window to the centre of the screen, keeping its size.
void bgrCenterWindow(HWND window);
// Help on a dialog through "VX_HelpForDialogEx" of the system-services
// library "vxsys110", loaded from the loader directory for the call: the
// help's result, 0 without the entry point.  `owner` points at the dialog's
// owner window and the word after it.
int32_t bgrDialogHelp(const void* owner, int32_t topic);
