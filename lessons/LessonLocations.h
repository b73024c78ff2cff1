#pragma once

#include "platform/services/FileStore.h"

#include <string>
#include <string_view>

namespace orvid {

/// Where a lesson file lives: its name, the path a download is written to, the two paths where
/// a stored copy is looked for (in this order) and its address on the lesson server. Names go
/// into paths and addresses unchanged.
class LessonLocations {
public:
    /// The storage folder, relative to a root.
    static constexpr std::string_view storageFolder = "VelmoraGroup/Orvid_Public/Download/";
    static constexpr std::string_view firstLookupRoot = "/storage/emulated/0/";
    static constexpr std::string_view secondLookupRoot = "/storage/sdcard0/";
    /// The folder of the lesson files on the server.
    static constexpr std::string_view serverFolder = "/swfs/Orvid_Public_Download/";

    /// "Deaf_L03_S" gives "Deaf_L03_S.swf".
    [[nodiscard]] static std::string fileName(std::string_view baseName);
    /// The storage folder below the store's user directory, then the file name.
    [[nodiscard]] static std::string writePath(const FileStore& store, std::string_view fileName);
    /// The storage folder below the first look-up root, then the file name.
    [[nodiscard]] static std::string firstLookupPath(std::string_view fileName);
    /// The storage folder below the second look-up root, then the file name.
    [[nodiscard]] static std::string secondLookupPath(std::string_view fileName);
    /// "http://", the server host, the server folder, then the file name.
    [[nodiscard]] static std::string serverAddress(std::string_view serverHost,
                                                   std::string_view fileName);
};

} // namespace orvid
