#pragma once
// A resource file of an XHTML page (a script or a style sheet) written
// whole: the bytes go into a new file beside the target, which replaces it
// only once complete, so that a failed write keeps the file that was there.

#include <string>
#include <string_view>

// Writes the bytes; false when the path is empty or not a POSIX path name,
// or the file cannot be written.
bool rfXhtmlPublishFile(std::u16string_view path, std::string_view bytes);
// The text as UTF-8 (without a byte-order mark), written as above.
bool rfXhtmlPublishText(std::u16string_view path, std::u16string_view text);
