// Resource files written whole; see the header.

#include "web/xhtml/published_file.h"

#include "platform/base/utf.h"
#include "platform/com/file_replace.h"
#include "platform/kernel/native_path.h"

namespace {

// Turns the path into a native one and hands the bytes to vxReplaceFile as a single piece; the
// text form converts to UTF-8 first and then takes the same route.
constexpr char kTemporaryPrefix[] = ".rfpublish";

}  // namespace

bool rfXhtmlPublishFile(std::u16string_view path, std::string_view bytes)
{
    if (path.empty())
        return false;
    // nativePath takes a bare pointer, and a view need not end in a terminator, hence the copy.
    const std::u16string name(path);
    const std::optional<std::string> native = nativePath(name.c_str());
    if (!native)
        return false;
    const VxBytes piece{bytes.data(), bytes.size()};
    return vxReplaceFile(*native, kTemporaryPrefix, &piece, 1) == 0;
}

bool rfXhtmlPublishText(std::u16string_view path, std::u16string_view text)
{
    return rfXhtmlPublishFile(path, utf16ToUtf8(text));
}
