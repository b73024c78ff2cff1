/*
 * Builds lesson file names, paths and addresses by plain concatenation. No separator is added
 * between the parts, so the slashes must already be in the folder and root constants.
 */
#include "lessons/LessonLocations.h"

namespace orvid {

namespace {
std::string join(std::string_view a, std::string_view b, std::string_view c) {
    std::string out;
    out.reserve(a.size() + b.size() + c.size());
    out.append(a).append(b).append(c);
    return out;
}
} // namespace

std::string LessonLocations::fileName(std::string_view baseName) {
    return std::string(baseName) + ".swf";
}

std::string LessonLocations::writePath(const FileStore& store, std::string_view fileName) {
    return store.resolve(store.userDirectory(), join(storageFolder, fileName, ""));
}

std::string LessonLocations::firstLookupPath(std::string_view fileName) {
    return join(firstLookupRoot, storageFolder, fileName);
}

std::string LessonLocations::secondLookupPath(std::string_view fileName) {
    return join(secondLookupRoot, storageFolder, fileName);
}

std::string LessonLocations::serverAddress(std::string_view serverHost, std::string_view fileName) {
    return join("http://", serverHost, join(serverFolder, fileName, ""));
}

} // namespace orvid
