/*
 * Exercises the file store on a temporary folder that stands for the root of the device. Device
 * paths go in through the store, while the tests look at the same files through their host paths
 * to see what really reached the disk. Reads are checked for what they refuse, and writes for
 * replacing a file completely or not at all. A stream collects its pieces in a temporary file
 * beside the target until commit() puts the content in place.
 */
#include "platform/services/DeviceFileStore.h"

#include "tests/support/TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace orvid {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// All bits set, the largest 64-bit value, so the size limit refuses nothing.
constexpr std::uint64_t kAny = ~std::uint64_t{0};
// Its folders do not exist in a fresh root, so the first write to it also has to make them.
const std::string kLesson = "/storage/emulated/0/VelmoraGroup/Orvid_Public/Download/L.swf";

Bytes bytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// Keeps a failed read (no value) apart from an empty file (an empty string).
std::optional<std::string> text(const std::optional<SharedBytes>& b) {
    if (!b) {
        return std::nullopt;
    }
    return std::string(b->begin(), b->end());
}

int entriesIn(const fs::path& folder) {
    int n = 0;
    // Hidden names are counted too, so a temporary file that starts with a dot can't go unnoticed;
    // subfolders count as one entry each.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) {
        ++n;
    }
    return n;
}

TEST(DeviceFileStore, DevicePathsMapBelowTheRootAndNeverLeaveIt) {
    TempDir dir;
    DeviceFileStore store(dir.path());
    EXPECT_EQ(store.hostPath("/storage/emulated/0/a/b.swf"),
              dir.path() / "storage/emulated/0/a/b.swf");
    // Refused are an empty path, a relative one, two that climb above the root, and the root
    // itself, which names no file.
    for (const char* bad : {"", "relative/path", "/../etc/passwd", "/storage/../../x", "/"}) {
        EXPECT_FALSE(store.hostPath(bad)) << bad;
        EXPECT_FALSE(store.writeAll(bad, bytes("x"))) << bad;
    }
    // A relative name is joined to the given folder, while an absolute one is returned as it is
    // and the folder ignored.
    EXPECT_EQ(store.resolve("/storage/emulated/0", "VelmoraGroup/x.swf"),
              "/storage/emulated/0/VelmoraGroup/x.swf");
    EXPECT_EQ(store.resolve("/data/data/orvid/files", "/storage/sdcard0/x.swf"),
              "/storage/sdcard0/x.swf");
    EXPECT_EQ(store.userDirectory(), "/storage/emulated/0");
}

TEST(DeviceFileStore, LinksThatLeadOutOfTheRootAreNeitherReadNorWritten) {
    TempDir dir, outside;
    // The root is a subfolder, and the link targets to be refused lie in a separate temporary
    // folder outside it.
    DeviceFileStore store(dir.path() / "device");
    writeFile(outside.path() / "secret.swf", "outside");
    writeFile(dir.path() / "device/storage/inside.swf", "inside");
    fs::create_directories(dir.path() / "device/storage/emulated/0");
    const fs::path storage = dir.path() / "device/storage";

    // A link at the file's path, out of the root and within it.
    fs::create_symlink(outside.path() / "secret.swf", storage / "out.swf");
    // A relative target is looked up from the link's own folder, so this one stays inside the root
    // and may be read.
    fs::create_symlink("inside.swf", storage / "alias.swf");
    EXPECT_FALSE(store.readAll("/storage/out.swf", kAny));
    EXPECT_FALSE(store.writeAll("/storage/out.swf", bytes("x")));
    EXPECT_EQ(text(store.readAll("/storage/alias.swf", kAny)), "inside");

    // A folder of the path that is a link out of the root: no folder is made there either.
    fs::create_symlink(outside.path(), storage / "emulated/0/VelmoraGroup");
    EXPECT_FALSE(store.writeAll(kLesson, bytes("x")));
    // The check has to come before the folders are made, or the refused write would still leave a
    // folder outside.
    EXPECT_FALSE(fs::exists(outside.path() / "Orvid_Public"));
    // With a real file at the far end, the refused read below is due to the link and not to a
    // missing file.
    writeFile(outside.path() / "Orvid_Public/Download/L.swf", "outside lesson");
    EXPECT_FALSE(store.readAll(kLesson, kAny));
    EXPECT_EQ(readFile(outside.path() / "secret.swf"), "outside");
}

TEST(DeviceFileStore, ReadsWholeRegularFilesWithinTheirSizeOnly) {
    TempDir dir;
    DeviceFileStore store(dir.path());
    writeFile(dir.path() / "storage/f.swf", "content");
    writeFile(dir.path() / "storage/empty.swf", "");
    fs::create_directories(dir.path() / "storage/folder.swf");
    EXPECT_EQ(text(store.readAll("/storage/f.swf", kAny)), "content");
    // The limit is inclusive: the content has 7 bytes, so 7 lets it through and 6 does not.
    EXPECT_EQ(text(store.readAll("/storage/f.swf", 7)), "content");
    EXPECT_FALSE(store.readAll("/storage/f.swf", 6)) << "larger than allowed: not read at all";
    EXPECT_EQ(text(store.readAll("/storage/empty.swf", kAny)), "");
    EXPECT_FALSE(store.readAll("/storage/missing.swf", kAny));
    // exists() answers for any kind of entry, so a true result does not promise that readAll()
    // succeeds.
    EXPECT_TRUE(store.exists("/storage/folder.swf"));
    EXPECT_FALSE(store.readAll("/storage/folder.swf", kAny));
    // A pipe with no writer would hold the one thread for ever if it were opened for reading.
    ASSERT_EQ(::mkfifo((dir.path() / "storage/pipe.swf").c_str(), 0644), 0);
    EXPECT_TRUE(store.exists("/storage/pipe.swf"));
    EXPECT_FALSE(store.readAll("/storage/pipe.swf", kAny));
    if (::geteuid() != 0) { // root reads whatever the permissions say
        fs::permissions(dir.path() / "storage/f.swf", fs::perms::none);
        EXPECT_FALSE(store.readAll("/storage/f.swf", kAny));
    }
}

TEST(DeviceFileStore, AFileCutShortByAnotherProgramWhileHeldReadsAsZerosInsteadOfCrashing) {
    TempDir dir;
    DeviceFileStore store(dir.path());
    // Three blocks of 64 KiB, so that cutting the file to 100 bytes leaves whole memory pages
    // beyond its end, even where pages are large.
    const std::string content(3 * 65536, 'k');
    writeFile(dir.path() / "storage/f.swf", content);
    auto held = store.readAll("/storage/f.swf", kAny);
    ASSERT_TRUE(held);
    EXPECT_EQ((*held).span()[0], 'k');
    // Touching mapped memory beyond the end of its file normally raises SIGBUS, which would end
    // the test program in the loop below.
    fs::resize_file(dir.path() / "storage/f.swf", 100);
    std::size_t zeros = 0;
    for (auto b : held->span()) {
        zeros += b == 0 ? 1 : 0;
    }
    // Allows the first 64 KiB to hold anything: of 196,608 bytes, more than 131,072 must read as
    // zero. The size reported stays that of the file when it was read.
    EXPECT_GT(zeros, content.size() - 65536);
    EXPECT_EQ(held->size(), content.size());
}

TEST(DeviceFileStore, WritesAtomicallyAndAFailedWriteKeepsTheEarlierFile) {
    TempDir dir;
    // Without the store's own care, a write past the limit below would kill this process.
    std::signal(SIGXFSZ, SIG_DFL);
    DeviceFileStore store(dir.path());
    const auto host = *store.hostPath(kLesson);

    EXPECT_TRUE(store.writeAll(kLesson, bytes(std::string(1000, 'L')))); // folders made
    EXPECT_TRUE(store.writeAll(kLesson, bytes("short")));
    EXPECT_EQ(readFile(host), "short");
    // Empty content replaces the file by an empty one; it does not count as nothing to do.
    EXPECT_TRUE(store.writeAll(kLesson, {}));
    EXPECT_EQ(readFile(host), "");
    EXPECT_TRUE(store.writeAll(kLesson, bytes("good lesson")));

    // A file-size limit makes the write fail after some bytes, as a full disk would.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, because an unprivileged process can't raise its hard limit
    // again. The limit holds for the whole process, so it is put back before the checks print or
    // write anything.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool written = store.writeAll(kLesson, bytes(std::string(100'000, 'N')));
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(host), "good lesson");
    EXPECT_EQ(entriesIn(host.parent_path()), 1) << "the temporary file is removed";

    // The same for a large file, written behind while its pieces still come.
    small.rlim_cur = 3u << 20;
    ::setrlimit(RLIMIT_FSIZE, &small);
    auto stream = store.openWrite(kLesson);
    const Bytes piece(256 * 1024, 'P');
    bool taken = true;
    // Forty pieces of 256 KiB make 10 MiB, while the limit is reached after twelve. Since the
    // writing runs behind, the failure may show in a later write() or only in commit(), and either
    // is accepted.
    for (int i = 0; i < 40 && taken; ++i) {
        taken = stream->write(piece);
    }
    const bool committed = taken && stream->commit();
    // Dropping the stream is what removes its temporary file, so this comes before the entries are
    // counted.
    stream.reset();
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(committed);
    EXPECT_EQ(readFile(host), "good lesson");
    EXPECT_EQ(entriesIn(host.parent_path()), 1);

    // A folder where the file should be, and a file where a folder should be.
    fs::create_directories(host.parent_path() / "Dir.swf");
    // Taking off the five characters of "L.swf" leaves the folder with its slash.
    EXPECT_FALSE(store.writeAll(kLesson.substr(0, kLesson.size() - 5) + "Dir.swf", bytes("x")));
    EXPECT_TRUE(fs::is_directory(host.parent_path() / "Dir.swf"));
    EXPECT_FALSE(store.writeAll(kLesson + "/below", bytes("x")));
    EXPECT_EQ(readFile(host), "good lesson");
    // The lesson and Dir.swf; neither refused write left a temporary file.
    EXPECT_EQ(entriesIn(host.parent_path()), 2);
    if (::geteuid() != 0) {
        // Without write permission on the folder no temporary file can be made in it, so the write
        // fails before the lesson is touched.
        fs::permissions(host.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(store.writeAll(kLesson, bytes("x")));
        EXPECT_EQ(readFile(host), "good lesson");
    }
}

TEST(DeviceFileStore, AStreamShowsNothingUntilItsCommitAndADroppedOneLeavesNothing) {
    TempDir dir;
    DeviceFileStore store(dir.path());
    const auto host = *store.hostPath(kLesson);
    ASSERT_TRUE(store.writeAll(kLesson, bytes("earlier")));
    {
        auto stream = store.openWrite(kLesson);
        ASSERT_TRUE(stream);
        EXPECT_TRUE(stream->write(bytes("new ")));
        EXPECT_TRUE(stream->write(bytes("content")));
        EXPECT_EQ(readFile(host), "earlier");
        EXPECT_EQ(entriesIn(host.parent_path()), 2); // the lesson and the temporary file
    }
    EXPECT_EQ(readFile(host), "earlier");
    EXPECT_EQ(entriesIn(host.parent_path()), 1);

    auto stream = store.openWrite(kLesson);
    EXPECT_TRUE(stream->write(bytes("new ")));
    EXPECT_TRUE(stream->write(bytes("content")));
    EXPECT_TRUE(stream->commit());
    EXPECT_EQ(readFile(host), "new content");
    EXPECT_FALSE(stream->commit()) << "once";
    EXPECT_EQ(entriesIn(host.parent_path()), 1);

    // A large content, in pieces of every size, arrives whole and in order.
    std::string large;
    auto big = store.openWrite(kLesson);
    for (std::size_t i = 0; large.size() < (5u << 20); ++i) {
        // The sizes run 1, 7920, 15839 and so on below 300,001, and the letter changes with each
        // piece, so a lost or swapped piece changes the result.
        const std::string piece(1 + (i * 7919) % 300'000, static_cast<char>('a' + i % 26));
        large += piece;
        ASSERT_TRUE(big->write(bytes(piece)));
    }
    EXPECT_EQ(readFile(host), "new content");
    EXPECT_TRUE(big->commit());
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
    EXPECT_TRUE(readFile(host) == large);

    // A stream that never got a byte touches nothing, not even the folders.
    EXPECT_TRUE(store.openWrite("/storage/sdcard0/x.swf"));
    EXPECT_FALSE(fs::exists(dir.path() / "storage/sdcard0"));
}

TEST(DeviceFileStore, LeftoversOfAKilledWriteGoWhenTheFolderIsNextWrittenButNotALiveOnes) {
    TempDir dir;
    DeviceFileStore store(dir.path());
    const auto folder = store.hostPath(kLesson)->parent_path();
    writeFile(folder / ".L.swf.part-Ab12Cd", "killed half way");
    writeFile(folder / ".Other_S.swf.part-x1y2z3", "killed too");
    writeFile(folder / "notes.part-123456", "not ours");
    writeFile(folder / ".hidden", "not ours");
    // A write of another program still running holds its temporary file locked.
    writeFile(folder / ".L.swf.part-Live00", "running");
    // A flock lock belongs to this open file, so the store's own attempt to lock it conflicts even
    // within one process.
    const int live = ::open((folder / ".L.swf.part-Live00").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    auto running = store.openWrite("/storage/emulated/0/VelmoraGroup/Orvid_Public/Download/R.swf");
    // The first write makes the temporary file, so a live one of the store's own lies in the
    // folder during the next write.
    ASSERT_TRUE(running->write(bytes("ours, running")));

    // Both leftovers must be gone after this, whichever of the two writes removed them. The other
    // names stay: one lacks the leading dot, one the ".part-" ending, and one is locked.
    ASSERT_TRUE(store.writeAll(kLesson, bytes("lesson")));
    EXPECT_FALSE(fs::exists(folder / ".L.swf.part-Ab12Cd"));
    EXPECT_FALSE(fs::exists(folder / ".Other_S.swf.part-x1y2z3"));
    EXPECT_TRUE(fs::exists(folder / "notes.part-123456"));
    EXPECT_TRUE(fs::exists(folder / ".hidden"));
    EXPECT_TRUE(fs::exists(folder / ".L.swf.part-Live00"));
    EXPECT_TRUE(running->commit());
    EXPECT_EQ(readFile(folder / "R.swf"), "ours, running");
    ::close(live);
}

} // namespace
} // namespace orvid
