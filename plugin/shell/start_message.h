#pragma once
// The plug-in's message box: the first line of its string table ("Error
// loading VeltraxSuite Plug-in! ...") followed by one specific string.

#include <initializer_list>
#include <string>

#include "platform/base/handles.h"

// Specific strings, counted from the library's first string (string 1 of
// the report plug-in, 1001 of the others).
inline constexpr unsigned NP_STRING_NO_RUNTIME = 1;   // string 2
inline constexpr unsigned NP_STRING_NO_ROUTINES = 2;  // string 3
inline constexpr unsigned NP_STRING_NO_WINDOW = 5;    // string 6
inline constexpr unsigned NP_STRING_BAD_VERSION = 6;  // string 7
inline constexpr unsigned NP_STRING_UNEXPECTED = 7;   // string 8

inline constexpr const char16_t* NP_MESSAGE_CAPTION = u"VeltraxSuite 11.0.0.3521  Netscape Plugin";

// The text of the box: the first line, then the specific string with each
// "%s" replaced by the next argument; at most 255 characters.
std::u16string npMessageText(unsigned specific, std::initializer_list<std::string> arguments = {});

// Shows it, task-modal, with the browser window as owner.
void npShowMessage(
    HWND owner, unsigned specific, std::initializer_list<std::string> arguments = {});
