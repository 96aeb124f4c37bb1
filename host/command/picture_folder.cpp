/*
 * Answers picture lookups with files below one folder, held in a single resolver object that lives
 * as long as the process. hostResolvePicturesBeside stores the folder before it registers the
 * resolver, so the first lookup already finds it set. The mutex guards only the folder; the disk
 * is asked after the lock is released.
 */
#include "host/command/picture_folder.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/pictures/picture.h"
#include "engine/pictures/picture_drawing_service.h"
#include "platform/base/utf.h"

namespace {

class PictureFolder final : public OsPictureResolver {
public:
    void setFolder(std::filesystem::path folder)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        folder_ = std::move(folder);
    }

    int32_t resolvePicture(const WCHAR* name, WCHAR* path, uint32_t capacity) override
    {
        if (!name || !path || capacity == 0)
            return -1;
        const std::filesystem::path relative(utf16ToUtf8(std::u16string_view(name)));
        // A rooted right-hand side would replace folder_ in the join below instead of extending
        // it.
        if (relative.empty() || relative.has_root_path())
            return -1;
        for (const auto& part : relative)
            if (part == "..")
                return -1;
        std::filesystem::path full;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (folder_.empty())
                return -1;
            full = folder_ / relative;
        }
        std::error_code error;
        if (!std::filesystem::is_regular_file(full, error))
            return -1;
        const std::u16string text = utf8ToUtf16(full.string());
        // The closing zero needs room too: a path of 10 units needs a capacity of 11.
        if (text.size() >= capacity)
            return -1;
        text.copy(path, text.size());
        path[text.size()] = 0;
        return 0;
    }

private:
    std::mutex mutex_;
    std::filesystem::path folder_;
};

PictureFolder& folder()
{
    static PictureFolder resolver;
    return resolver;
}

}  // namespace

void hostResolvePicturesBeside(const std::string& path)
{
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, and resolvePicture refuses every name while the folder
    // is empty.
    folder().setFolder(parent.empty() ? std::filesystem::path(".") : parent);
    rfSetPictureResolver(&folder());
}
