#pragma once
// Where the resource files of an XHTML page go and how the page refers to
// them: the publish directory (made when missing), the file prefix, and the
// URL under the resource base.  A publish path may name a directory or a
// file in one ("/pub/page.htm": directory "/pub/", prefix "page").  Both "/"
// and "\" separate path parts; a path written with backslashes
// ("D:\pub") gets the "file:///D|/pub" URL form, a POSIX one "file:///pub".

#include <cstdint>
#include <string>
#include <string_view>

struct RFXhtmlResourceLocation {
    std::u16string url;
    std::u16string path;
};

// Answers of rfXhtmlCheckDirectory.
inline constexpr int32_t RF_XHTML_DIRECTORY = 0;
inline constexpr int32_t RF_XHTML_NOT_DIRECTORY = 1;

// RF_XHTML_DIRECTORY when the path is an existing directory, or when it
// does not exist and `create` asks for it (the directory and its parents
// are made; a failure to make them is not answered here: writing the files
// fails later).  RF_XHTML_NOT_DIRECTORY when the path exists but is no
// directory, when it does not exist and creation was not asked, or when it
// cannot be a POSIX path name.
int32_t rfXhtmlCheckDirectory(std::u16string_view path, bool create);

// The URL and the file path of the resource `namePart` ("12.css") with the
// file prefix `prefix` ("webRF") under the publish path.  Without a publish
// path the path is empty and the URL is the resource base and the name.
RFXhtmlResourceLocation rfXhtmlLocateResource(std::u16string_view resourceBase,
    std::u16string_view publishPath, std::u16string_view prefix, std::u16string_view namePart);

// The client id of a page: a copy of the client object name, or, for a name
// that begins with "webRF", "webRF" and the resource number; a leading
// "objWebReportflowControl" becomes "rf".
std::u16string rfXhtmlClientId(std::u16string_view objectName, int32_t resourceNumber);
