#pragma once
// What the save-as tests share: the request that saves a report to a path
// as a type, and the names of the files a folder holds afterwards.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/save_as_args.h"
#include "platform/base/utf.h"

// The path is cut to the room the request has (its last unit stays 0).
inline RFSaveAsArgs saveAsRequest(const std::string& path, int32_t type, int32_t encoding)
{
    RFSaveAsArgs args{};
    const std::u16string wide = utf8ToUtf16(path);
    wide.copy(args.path, std::min(wide.size(), static_cast<size_t>(RF_SAVE_AS_PATH - 1)));
    args.type = type;
    args.encoding = encoding;
    return args;
}

// The names in the folder, sorted.
inline std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
