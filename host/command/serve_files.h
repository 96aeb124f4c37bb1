#pragma once
// The resource files `reportflow serve` hands out beside the page: files
// of the kinds a page links (style sheets, scripts, XML, XSL, pictures)
// under the published folder, found by a request path that must stay
// inside it.  A path with "..", a backslash, a control character, an
// empty or hidden part, or one that leads (through a link too) outside the
// folder finds nothing, and so does a file of any other kind.

#include <optional>
#include <string>

struct ServedFile {
    std::string bytes;
    std::string contentType;
};

// The file of a request path ("/123.css") under `folder`; none when the
// path is refused or no such file is there.
std::optional<ServedFile> servedFile(const std::string& folder, const std::string& path);
