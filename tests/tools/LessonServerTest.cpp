#include "lessons/LessonCatalogue.h"
#include "lessons/LessonIntegrityCheck.h"
#include "lessons/LessonManifest.h"
#include "platform/services/SharedBytes.h"
#include "platform/swf/SwfReader.h"
#include "tests/support/TempDir.h"
#include "tools/lessonserver/SampleLessons.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvid {
namespace {

/// The lesson server program, started on a free port.
class ServerProcess {
public:
    /// `rate`: the bytes a second it sends a lesson at (none: as fast as it goes).
    explicit ServerProcess(const std::filesystem::path& root, const char* rate = nullptr) {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(ORVID_LESSON_SERVER_PROGRAM, ORVID_LESSON_SERVER_PROGRAM, "--root",
                    root.c_str(), "--port", "0", rate ? "--rate" : nullptr, rate,
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        m_out = ::fdopen(out[0], "r");
        char line[256] = {};
        if (m_out && std::fgets(line, sizeof line, m_out)) {
            firstLine = line;
        }
    }
    ~ServerProcess() {
        if (m_pid > 0) {
            stop();
        }
        if (m_out) {
            std::fclose(m_out);
        }
    }
    /// Ends it as a terminal's Ctrl-C or `kill` does; its exit status.
    int stop() {
        ::kill(m_pid, SIGTERM);
        int raw = 0;
        ::waitpid(m_pid, &raw, 0);
        m_pid = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    [[nodiscard]] int port() const {
        int port = 0;
        std::sscanf(firstLine.c_str(), "listening on 127.0.0.1:%d", &port);
        return port;
    }
    std::string firstLine;

private:
    pid_t m_pid = -1;
    std::FILE* m_out = nullptr;
};

TEST(LessonServer, AnEmptyFolderGetsTheSampleLessonsWhichItServesAsItsManifestSays) {
    test::TempDir dir;
    ServerProcess server(dir.path() / "lessons");
    ASSERT_GT(server.port(), 0) << server.firstLine;
    EXPECT_EQ(server.firstLine, "listening on 127.0.0.1:" + std::to_string(server.port()) + "\n");

    std::string error;
    auto manifest = LessonManifest::parse(test::readFile(dir.path() / "lessons/SHA256SUMS"), error);
    ASSERT_TRUE(manifest) << error;
    EXPECT_EQ(manifest->catalogueFiles(), manifest->references.size());
    ASSERT_GE(manifest->references.size(), 4u);

    httplib::Client client("127.0.0.1", server.port());
    auto probe = client.Head("/");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);
    for (const auto& [name, digest] : manifest->references) {
        SCOPED_TRACE(name);
        auto res = client.Get("/swfs/Orvid_Public_Download/" + name);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        const Bytes body(res->body.begin(), res->body.end());
        EXPECT_TRUE(LessonIntegrityCheck::passes(body, digest));
    }
    for (const char* path :
         {"/swfs/Orvid_Public_Download/Deaf_L09_S.swf", "/swfs/Orvid_Public_Download/SHA256SUMS.",
          "/swfs/Orvid_Public_Download/..%2FSHA256SUMS", "/etc/passwd"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
    EXPECT_EQ(server.stop(), 0);
}

TEST(LessonServer, AFolderWithLessonsIsServedAsItStandsAtAnyRate) {
    for (const char* rate : {static_cast<const char*>(nullptr), "100"}) {
        SCOPED_TRACE(rate ? rate : "no rate");
        test::TempDir dir;
        test::writeFile(dir.path() / "Deaf_L03_S.swf", "the server's own lesson");
        ServerProcess server(dir.path(), rate);
        ASSERT_GT(server.port(), 0) << server.firstLine;
        httplib::Client client("127.0.0.1", server.port());
        auto res = client.Get("/swfs/Orvid_Public_Download/Deaf_L03_S.swf");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body, "the server's own lesson");
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "SHA256SUMS"));
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "brief_S.swf"));
    }
}

TEST(SampleLessons, AreCatalogueFilesThatTheReaderTakesWithTheirPartsAndSounds) {
    const auto lessons = sampleLessons();
    for (const auto& lesson : lessons) {
        SCOPED_TRACE(lesson.fileName);
        const std::string base = lesson.fileName.substr(0, lesson.fileName.size() - 4);
        EXPECT_TRUE(LessonCatalogue::contains(base));
        auto movie = swf::SwfReader::read(lesson.bytes);
        ASSERT_TRUE(movie);
        EXPECT_GE(movie->labels.size(), 3u);
        EXPECT_EQ(movie->frames, static_cast<int>(movie->labels.size()) * 48);
        EXPECT_EQ(movie->sounds.empty(), base.back() == 'V');
        EXPECT_EQ(sampleLessons().front().bytes, lessons.front().bytes) << "the same each time";
    }
}

} // namespace
} // namespace orvid
