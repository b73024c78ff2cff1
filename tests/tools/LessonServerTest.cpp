/*
 * Tests the lesson server program and the sample lessons it hands out. ServerProcess starts the
 * server as a child, learns its port from the first line it prints and ends it with a signal,
 * while HTTP requests check what it serves and refuses. The sample lessons are then examined
 * twice: parsed, to check their structure, and played in the driver through ShownLesson, to
 * compare the stage with the drawn pictures and the mixer with the expected sounds. Both views
 * rest on the lessons being generated identically each time.
 */
#include "lessons/LessonCatalogue.h"
#include "lessons/LessonIntegrityCheck.h"
#include "lessons/LessonManifest.h"
#include "platform/headless/HeadlessMixer.h"
#include "platform/movie/BitmapDecoder.h"
#include "platform/services/SharedBytes.h"
#include "platform/swf/SwfReader.h"
#include "tests/support/TempDir.h"
#include "tests/support/VideoEncoding.h"
#include "tools/driver/Driver.h"
#include "tools/lessonserver/SampleLessons.h"
#include "tools/lessonserver/SigningFigure.h"

#include <algorithm>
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
        // On failure the first line stays empty, so port() gives 0 and the tests stop at their
        // port assertion.
        if (::pipe(out) != 0) {
            return;
        }
        // The child's standard output becomes the pipe's write end. The argument list ends at the
        // first null pointer, so without a rate it ends where "--rate" would stand and one call
        // serves both cases. If the program cannot be started the child leaves by _exit, which
        // does not flush the stdio buffers copied from the test program.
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
        // This blocks until the server has printed its line, so requests can follow as soon as the
        // constructor returns. If the child ends without printing, the read meets the end of the
        // pipe, because the parent has closed its own copy of the write end.
        if (m_out && std::fgets(line, sizeof line, m_out)) {
            firstLine = line;
        }
    }
    ~ServerProcess() {
        // stop() resets the id to -1, so a server the test has already stopped is not signalled
        // again. The check matters: kill with -1 addresses every process the user may signal.
        if (m_pid > 0) {
            stop();
        }
        if (m_out) {
            // The read end is closed after the server has ended, so anything it prints while
            // stopping does not meet a closed pipe.
            std::fclose(m_out);
        }
    }
    /// Ends it as a terminal's Ctrl-C or `kill` does; its exit status.
    int stop() {
        ::kill(m_pid, SIGTERM);
        // waitpid also removes the ended child from the process table. A result of 0 means that
        // the server caught the signal and left normally; death by the signal itself would give
        // -1.
        int raw = 0;
        ::waitpid(m_pid, &raw, 0);
        m_pid = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    [[nodiscard]] int port() const {
        // A line of another form leaves this at 0, which the tests take as "not started", since
        // port 0 is what was asked for and not one that can be listened on.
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
    // The test does not create this subfolder; the server has to make it and fill it.
    ServerProcess server(dir.path() / "lessons");
    ASSERT_GT(server.port(), 0) << server.firstLine;
    EXPECT_EQ(server.firstLine, "listening on 127.0.0.1:" + std::to_string(server.port()) + "\n");

    std::string error;
    auto manifest = LessonManifest::parse(test::readFile(dir.path() / "lessons/SHA256SUMS"), error);
    ASSERT_TRUE(manifest) << error;
    // Equal counts mean that every file in the manifest is one the catalogue knows.
    EXPECT_EQ(manifest->catalogueFiles(), manifest->references.size());
    ASSERT_GE(manifest->references.size(), 4u);

    // Made in this process while the server made its own set in another, so the byte comparison
    // below shows that the generator depends on nothing particular to a process.
    const auto made = sampleLessons();
    ASSERT_EQ(manifest->references.size(), made.size());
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
        // The server's own making is byte for byte the one here.
        const auto same = std::find_if(made.begin(), made.end(),
                                       [&](const auto& l) { return l.fileName == name; });
        ASSERT_NE(same, made.end());
        EXPECT_TRUE(std::equal(body.begin(), body.end(), same->bytes.begin(), same->bytes.end()));
    }
    // A lesson that is not in the folder, the manifest's name with a dot added, a parent path with
    // an encoded slash and an absolute path outside the lesson prefix all get the same 404.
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
    // The cast gives both entries one type, without which the list could not be deduced. At 100
    // bytes a second the 23-byte lesson takes about a quarter of a second.
    for (const char* rate : {static_cast<const char*>(nullptr), "100"}) {
        SCOPED_TRACE(rate ? rate : "no rate");
        test::TempDir dir;
        // One lesson in the folder is enough to keep the server from adding samples or a manifest,
        // as the two checks at the end confirm.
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

const swf::SwfMovie readLesson(const SampleLesson& lesson) {
    // Bytes that cannot be read give an empty movie, with no labels and no frames, instead of an
    // error.
    auto movie = swf::SwfReader::read(lesson.bytes);
    return movie ? std::move(*movie) : swf::SwfMovie{};
}

/// The first placement on the main timeline of a character of kind T, with its character.
template <typename T>
std::pair<const swf::DisplayOp*, const T*> placed(const swf::SwfMovie& movie) {
    // Searches in frame order, then in the order of operations within a frame. The returned
    // pointers lead into the movie passed in, so it has to outlive them; a temporary must not be
    // given here.
    for (const auto& frame : movie.content.mainTimeline.frames) {
        for (const auto& op : frame.ops) {
            auto it = movie.content.characters.find(op.characterId);
            if (op.kind == swf::DisplayOpKind::Place && it != movie.content.characters.end()) {
                if (const T* c = std::get_if<T>(&it->second)) {
                    return {&op, c};
                }
            }
        }
    }
    // Callers test the pointers, since a missing kind of character is an expected answer: a sound
    // version has no video.
    return {nullptr, nullptr};
}

TEST(SampleLessons, AreSmallCatalogueFilesMadeTheSameEachTime) {
    const auto lessons = sampleLessons();
    ASSERT_EQ(lessons.size(), 8u);
    for (const auto& lesson : lessons) {
        SCOPED_TRACE(lesson.fileName);
        // Removes the four characters of ".swf", because the catalogue is asked by base name.
        const std::string base = lesson.fileName.substr(0, lesson.fileName.size() - 4);
        EXPECT_TRUE(LessonCatalogue::contains(base));
        EXPECT_LT(lesson.bytes.size(), 350'000u);
        const swf::SwfMovie movie = readLesson(lesson);
        EXPECT_GE(movie.labels.size(), 3u);
        // Each label stands for a part of 48 frames, two seconds at 24 a second, so four labels
        // would make 192 frames.
        EXPECT_EQ(movie.frames, static_cast<int>(movie.labels.size()) * 48);
        const auto& main = movie.content.mainTimeline;
        const auto& last = main.frames.back().actions;
        EXPECT_EQ(last, (std::vector<swf::ActionList>{{swf::Action{}}})) << "a stop at the end";
        EXPECT_TRUE(placed<swf::ButtonCharacter>(movie).second);
        EXPECT_EQ(main.frames.front().sounds.size(), 1u) << "each part begins with a chime";

        const auto [videoPlace, video] = placed<swf::VideoStream>(movie);
        // The last letter of the base name tells the versions apart: V carries a video with one
        // picture per frame and no streamed sound, the others a streamed tune and no video.
        if (base.back() == 'V') {
            ASSERT_TRUE(video);
            EXPECT_EQ(video->codec, static_cast<std::uint8_t>(swf::VideoCodec::SorensonH263));
            EXPECT_EQ(video->frameCount, movie.frames);
            ASSERT_EQ(video->frames.size(), static_cast<std::size_t>(movie.frames));
            EXPECT_FALSE(main.streamSound);
        } else {
            EXPECT_FALSE(video);
            ASSERT_TRUE(main.streamSound);
            // As long as the frames, at 24 a second.
            const swf::SwfSound& tune = movie.sounds.at(*main.streamSound);
            // Two bytes make one sample, so half the size divided by the sample rate gives
            // seconds. For 192 frames the tune must last 8 seconds, within a hundredth.
            const double seconds = tune.data.size() / 2.0 / tune.layout.sampleRate();
            EXPECT_NEAR(seconds, movie.frames / 24.0, 0.01);
            EXPECT_EQ(main.streamFirstFrame, 1);
            EXPECT_EQ(main.streamLastFrame, movie.frames);
        }
    }
    const auto again = sampleLessons();
    for (std::size_t i = 0; i < lessons.size(); ++i) {
        EXPECT_EQ(again[i].bytes, lessons[i].bytes) << lessons[i].fileName;
    }
}

/// A sample lesson shown alone by the driver.
struct ShownLesson {
    // The lesson is parsed here as well as played by the driver, so the tests can look up
    // positions and sizes in the movie without asking the program under test.
    explicit ShownLesson(const SampleLesson& lesson) : movie(readLesson(lesson)) {
        test::writeFile(dir.path() / lesson.fileName,
                        std::string(lesson.bytes.begin(), lesson.bytes.end()));
        DriverOptions options;
        options.deviceRoot = (dir.path() / "device").string();
        options.movie = (dir.path() / lesson.fileName).string();
        std::string error;
        driver = Driver::make(options, error);
        EXPECT_TRUE(driver) << error;
    }
    [[nodiscard]] int frame() const {
        // The lesson's clip is the unnamed first child of the root, hence "#0"; the "ok " before
        // the number is cut off.
        return std::stoi(driver->execute("get /#0 frame").substr(3));
    }
    void tickTo(int frame) {
        // The parameter hides the method of the same name, so the call needs this->. Ticks only go
        // forward, and a target equal to the present frame sends "tick 0", which is accepted.
        const int now = this->frame();
        ASSERT_GE(frame, now);
        EXPECT_EQ(driver->execute("tick " + std::to_string(frame - now)), "ok");
    }
    /// What the stage shows now.
    [[nodiscard]] Image picture() {
        const auto file = dir.path() / "stage.png";
        EXPECT_EQ(driver->execute("snapshot " + file.string()), "ok");
        swf::Bitmap png;
        const std::string bytes = test::readFile(file);
        png.data.assign(bytes.begin(), bytes.end());
        // A picture that cannot be decoded comes back empty, so callers have to check it before
        // reading pixels.
        return movie::decodeBitmap(png, 64u << 20).value_or(Image{});
    }
    /// A tap on the middle of the lesson's button.
    void tapButton() {
        const auto [op, button] = placed<swf::ButtonCharacter>(movie);
        ASSERT_TRUE(op && button && op->matrix);
        // The first record's shape stands for the whole button.
        const auto& face =
            std::get<swf::Shape>(movie.content.characters.at(button->records.front().characterId))
                .bounds;
        // Adds the placement's offset to the middle of the shape and turns twips into pixels. An
        // offset of 4000 with edges at 0 and 1200 gives (4000 + 600) / 20 = 230. Scale and
        // rotation are not applied, so this holds for a button placed by translation alone.
        const double x = (op->matrix->tx + (face.xMin + face.xMax) / 2.0) / 20;
        const double y = (op->matrix->ty + (face.yMin + face.yMax) / 2.0) / 20;
        EXPECT_EQ(driver->execute("tap " + std::to_string(x) + " " + std::to_string(y)), "ok");
    }

    // The driver is declared last and so destroyed first, before the folder that holds its movie
    // and its device root.
    test::TempDir dir;
    swf::SwfMovie movie;
    std::unique_ptr<Driver> driver;
};

/// How far, on average per channel, the stage's pixels at (x, y) differ from a picture.
double difference(const Image& stage, int x, int y, const Image& picture) {
    double sum = 0;
    for (int py = 0; py < picture.height; ++py) {
        for (int px = 0; px < picture.width; ++px) {
            const std::uint32_t a = stage.at(x + px, y + py), b = picture.at(px, py);
            // The three lowest bytes are the colour channels; alpha at shift 24 is left out.
            for (int shift : {0, 8, 16}) {
                sum += std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                static_cast<int>((b >> shift) & 0xFF));
            }
        }
    }
    // The result runs from 0 for equal pictures to 255. The picture must not be empty, or this
    // divides by zero.
    return sum / (3.0 * picture.width * picture.height);
}

TEST(SampleLessons, ASignVersionShowsItsSigningVideoInStepWithItsFramesAndAfterReplay) {
    const auto lessons = sampleLessons();
    const auto lesson = std::find_if(lessons.begin(), lessons.end(),
                                     [](const auto& l) { return l.fileName == "Deaf_L01_V.swf"; });
    ASSERT_NE(lesson, lessons.end());
    ShownLesson shown(*lesson);
    ASSERT_TRUE(shown.driver);
    const auto [op, video] = placed<swf::VideoStream>(shown.movie);
    ASSERT_TRUE(op && video && op->matrix);
    // The video's offset is in twips, so it is divided by 20 to get the stage pixel of its top
    // left corner.
    const int x = static_cast<int>(op->matrix->tx / 20), y = static_cast<int>(op->matrix->ty / 20);
    // The undistorted source pictures, one per frame, against which the decoded video is measured.
    const auto pictures = SigningFigure(video->width, video->height).pictures(4, 48);
    ASSERT_EQ(pictures.size(), static_cast<std::size_t>(shown.movie.frames));

    // Each frame shows the picture it was made from, closer than the pictures a few frames
    // off, the face where it was drawn.
    auto check = [&](int frame) {
        SCOPED_TRACE(frame);
        const Image stage = shown.picture();
        ASSERT_FALSE(stage.empty());
        // Frames count from 1, pictures from 0.
        const auto index = static_cast<std::size_t>(frame - 1);
        const double own = difference(stage, x, y, pictures[index]);
        EXPECT_LT(own, 4.0);
        // The indexes wrap at both ends. With 192 pictures, frame 190 has index 189 and is
        // compared with (189 + 4) % 192 = 1, while frame 1 has index 0 and is compared below with
        // 188, so the unsigned subtraction does not go under zero.
        EXPECT_LT(own, difference(stage, x, y, pictures[(index + 4) % pictures.size()]));
        EXPECT_LT(own, difference(stage, x, y,
                                  pictures[(index + pictures.size() - 4) % pictures.size()]));
        // The face position is given in the figure's design size and has to be scaled to the
        // video's width.
        const double scale = video->width / SigningFigure::designWidth;
        EXPECT_TRUE(
            test::nearColour(test::rgbAt(stage, x + static_cast<int>(SigningFigure::faceX * scale),
                                         y + static_cast<int>(SigningFigure::faceY * scale)),
                             SigningFigure::skin, 16));
    };
    for (int frame : {1, 30, 101, 190}) {
        shown.tickTo(frame);
        check(frame);
    }
    // More ticks than frames are left, so this also shows that the lesson does not run on or loop.
    EXPECT_EQ(shown.driver->execute("tick 30"), "ok");
    EXPECT_EQ(shown.frame(), shown.movie.frames) << "it rests on its last frame";
    EXPECT_EQ(shown.driver->execute("get /#0 playing"), "ok 0");
    shown.tapButton();
    // The tap alone brings the lesson back to its first frame, with no tick in between; five ticks
    // later it must be at frame 6 with the matching picture, so video and frames restart together.
    EXPECT_EQ(shown.frame(), 1);
    check(1);
    EXPECT_EQ(shown.driver->execute("tick 5"), "ok");
    check(6);
}

TEST(SampleLessons, ASoundVersionPlaysItsTuneAndChimeAndStartsThemAgainOnReplay) {
    const auto lessons = sampleLessons();
    const auto lesson = std::find_if(lessons.begin(), lessons.end(),
                                     [](const auto& l) { return l.fileName == "Blind_L01_S.swf"; });
    ASSERT_NE(lesson, lessons.end());
    ShownLesson shown(*lesson);
    ASSERT_TRUE(shown.driver);
    const HeadlessMixer& mixer = shown.driver->platform().mixer;
    using Names = std::vector<std::string>;
    EXPECT_EQ(shown.driver->execute("tick"), "ok");
    // started() keeps the history of sounds while playingNames() holds those still sounding. The
    // chime comes first and the tune second, under the name "stream".
    ASSERT_EQ(mixer.started().size(), 2u);
    EXPECT_EQ(mixer.started()[1], "stream");
    EXPECT_EQ(mixer.playingNames(), mixer.started()) << "the chime and the tune play";
    shown.tickTo(shown.movie.frames);
    EXPECT_EQ(mixer.playingNames(), Names{}) << "the lesson rests, silent";
    // Two sounds from the start plus three chimes: the lesson has four parts, and the first chime
    // is already counted.
    EXPECT_EQ(mixer.started().size(), 2u + 3) << "a chime for each further part";
    shown.tapButton();
    EXPECT_EQ(shown.driver->execute("tick"), "ok");
    // The chime's own name is taken from the history, so the test does not need to know it. Both
    // sounds must be playing again after the replay.
    EXPECT_EQ(mixer.playingNames(), (Names{mixer.started()[0], "stream"}));
}

} // namespace
} // namespace orvid
