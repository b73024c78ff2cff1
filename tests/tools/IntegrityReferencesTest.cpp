/*
 * Runs the build's reference generator as a child process on small manifests, then checks its exit
 * status, the header it writes and its messages. The helper keeps all files in the caller's
 * temporary folder, and each call overwrites the manifest of the one before.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace orvid {
namespace {

struct Run {
    int status = -1;
    std::string header;
    std::string messages;
};

/// The build's step: the reference header made from a manifest.
Run references(const test::TempDir& dir, const std::string& manifest) {
    test::writeFile(dir.path() / "SHA256SUMS", manifest);
    const auto out = dir.path() / "refs.h", err = dir.path() / "err.txt";
    const std::string cmd = std::string(ORVID_REFERENCES_PROGRAM) + " '" + out.string() + "' '" +
                            (dir.path() / "SHA256SUMS").string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(cmd.c_str());
    // system returns a wait status, not the exit code; an end by signal becomes -1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::readFile(out), test::readFile(err)};
}

TEST(IntegrityReferences, TheBuildTakesTheDriversReaderWarnsOfNoLessonAndFailsOnABadLine) {
    test::TempDir dir;
    const std::string digest(64, 'd');
    auto good = references(dir, digest + "  swfs/Orvid_Public_Download/Deaf_L03_S.swf\n");
    EXPECT_EQ(good.status, 0);
    // The manifest gives a path, but the header's entry is keyed by the bare file name.
    EXPECT_NE(good.header.find("{\"Deaf_L03_S.swf\", \"" + digest + "\"}"), std::string::npos)
        << good.header;
    EXPECT_EQ(good.messages, "");

    auto none = references(dir, digest + "  notes.txt\n");
    // A manifest without lessons only warns, so the build goes on.
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.messages.find("warning: "), std::string::npos) << none.messages;
    EXPECT_NE(none.messages.find("names no lesson file"), std::string::npos) << none.messages;

    // The valid first line does not save the manifest.
    auto bad = references(dir, digest + "  Deaf_L03_S.swf\nnot a line\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.messages.find("line 2"), std::string::npos) << bad.messages;
}

} // namespace
} // namespace orvid
