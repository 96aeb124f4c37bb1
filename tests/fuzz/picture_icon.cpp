// Icon and cursor files through the engine's own decoder: the first byte
// picks icon or cursor and the size asked for, the rest is the file.

#include "engine/pictures/icon_loader.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/picture_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    static const fuzz::ScratchFile file(".ico");
    file.write(data + 1, size - 1);
    fuzz::PictureScope scope;
    // An empty library list: the file is read by the engine's decoder.
    const WCHAR* const noLibraries[] = {nullptr};
    const int side = 16 << (data[0] % 3);
    if (data[0] & 0x80) {
        if (HCURSOR cursor =
                osLoadCursor(scope.context(), nullptr, nullptr, file.wide(), 0, noLibraries, 0))
            DestroyIcon(cursor);
    } else if (HICON icon = osLoadIconOfSize(
                   scope.context(), nullptr, nullptr, file.wide(), 0, noLibraries, side, side, 0)) {
        DrawIconEx(scope.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
    }
    return 0;
}
