#include "platform/services/DeviceFileStore.h"

#include "tests/support/TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace orvid {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

Bytes bytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

TEST(DeviceFileStore, DevicePathsMapBelowTheRootAndNeverLeaveIt) {
    TempDir dir;
    DeviceFileStore store(dir.path());
    EXPECT_EQ(store.hostPath("/storage/emulated/0/a/b.swf"),
              dir.path() / "storage/emulated/0/a/b.swf");
    for (const char* bad : {"", "relative/path", "/../etc/passwd", "/storage/../../x", "/"}) {
        EXPECT_FALSE(store.hostPath(bad)) << bad;
        EXPECT_FALSE(store.writeAll(bad, bytes("x"))) << bad;
    }
    EXPECT_EQ(store.resolve("/storage/emulated/0", "VelmoraGroup/x.swf"),
              "/storage/emulated/0/VelmoraGroup/x.swf");
    EXPECT_EQ(store.resolve("/data/data/orvid/files", "/storage/sdcard0/x.swf"),
              "/storage/sdcard0/x.swf");
    EXPECT_EQ(store.userDirectory(), "/storage/emulated/0");
}

TEST(DeviceFileStore, ReadsWholeRegularFilesOnly) {
    TempDir dir;
    DeviceFileStore store(dir.path());
    writeFile(dir.path() / "storage/f.swf", "content");
    writeFile(dir.path() / "storage/empty.swf", "");
    std::filesystem::create_directories(dir.path() / "storage/folder.swf");
    EXPECT_EQ(store.readAll("/storage/f.swf"), bytes("content"));
    EXPECT_EQ(store.readAll("/storage/empty.swf"), Bytes{});
    EXPECT_FALSE(store.readAll("/storage/missing.swf"));
    EXPECT_TRUE(store.exists("/storage/folder.swf"));
    EXPECT_FALSE(store.readAll("/storage/folder.swf"));
    // A pipe with no writer would hold the one thread for ever if it were opened for reading.
    ASSERT_EQ(::mkfifo((dir.path() / "storage/pipe.swf").c_str(), 0644), 0);
    EXPECT_TRUE(store.exists("/storage/pipe.swf"));
    EXPECT_FALSE(store.readAll("/storage/pipe.swf"));
    if (::geteuid() != 0) { // root reads whatever the permissions say
        std::filesystem::permissions(dir.path() / "storage/f.swf", std::filesystem::perms::none);
        EXPECT_FALSE(store.readAll("/storage/f.swf"));
    }
}

TEST(DeviceFileStore, WritesAtomicallyAndAFailedWriteKeepsTheEarlierFile) {
    TempDir dir;
    DeviceFileStore store(dir.path());
    const std::string path = "/storage/emulated/0/VelmoraGroup/Orvid_Public/Download/L.swf";
    const auto host = *store.hostPath(path);
    auto folderEntries = [&] {
        int n = 0;
        for ([[maybe_unused]] const auto& e :
             std::filesystem::directory_iterator(host.parent_path())) {
            ++n;
        }
        return n;
    };

    EXPECT_TRUE(store.writeAll(path, bytes(std::string(1000, 'L')))); // folders made
    EXPECT_TRUE(store.writeAll(path, bytes("short")));
    EXPECT_EQ(readFile(host), "short");
    EXPECT_TRUE(store.writeAll(path, {}));
    EXPECT_EQ(readFile(host), "");
    EXPECT_TRUE(store.writeAll(path, bytes("good lesson")));

    // Storage full half way: the file-size limit makes the write fail after some bytes.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool written = store.writeAll(path, bytes(std::string(100'000, 'N')));
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(host), "good lesson");
    EXPECT_EQ(folderEntries(), 1) << "the temporary file is removed";

    // A folder where the file should be, and a file where a folder should be.
    std::filesystem::create_directories(host.parent_path() / "Dir.swf");
    EXPECT_FALSE(store.writeAll(path.substr(0, path.size() - 5) + "Dir.swf", bytes("x")));
    EXPECT_TRUE(std::filesystem::is_directory(host.parent_path() / "Dir.swf"));
    EXPECT_FALSE(store.writeAll(path + "/below", bytes("x")));
    EXPECT_EQ(readFile(host), "good lesson");
    EXPECT_EQ(folderEntries(), 2);
}

} // namespace
} // namespace orvid
