/*
 * Checks the list of say movies, the shelf that offers them and the scenes they draw. Each listed
 * movie is built by name, set on a stage of its own and played up to its stop frame. The shelf is
 * then driven by taps and by name, and its state read from its children. Scenes are compared as
 * text: a painter records the drawing calls, and two pictures count as equal when their records
 * match.
 */
#include "say_movie/SayMovies.h"

#include "say_movie/MainVideoClip.h"
#include "say_movie/SayMovie.h"
#include "say_movie/SayMovieShelf.h"
#include "say_movie/SayScene.h"
#include "tests/support/TestStage.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace orvid {
namespace {

TEST(SayMovies, TheNineteenMoviesWithTheirStopFrames) {
    const std::vector<std::pair<std::string, int>> expected{
        {"Say_01_S", 450}, {"Say_02_S", 445}, {"Say_03_S", 255}, {"Say_04_S", 235},
        {"Say_05_S", 240}, {"Say_06_S", 215}, {"Say_07_S", 250}, {"Say_08_S", 200},
        {"Say_09_S", 335}, {"Say_10_S", 220}, {"Say_11_S", 230}, {"Say_12_S", 205},
        {"Say_13_S", 225}, {"Say_15_S", 305}, {"Say_16_S", 460}, {"Say_18_S", 525},
        {"Say_19_S", 385}, {"Say_21_S", 345}, {"Say_22_S", 415},
    };
    const auto names = sayMovieNames();
    // Fatal on a mismatch, because the loop below indexes names with the positions of expected.
    ASSERT_EQ(names.size(), 19u);
    ASSERT_EQ(sayMovieTable().size(), 19u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [name, s] = expected[i];
        EXPECT_EQ(names[i], name);
        test::TestStage ts;
        auto movie = makeSayMovie(name);
        ASSERT_NE(movie, nullptr) << name;
        ts.stage.setRoot(movie);
        EXPECT_EQ(movie->kind(), "SayMovie");
        auto clip = movie->child<MainVideoClip>("main_video");
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->stopFrame(), s) << name;
        EXPECT_GE(clip->totalFrames(), s) << name;
        ASSERT_NE(clip->btn_pause(), nullptr);
        ASSERT_NE(clip->btn_rewind(), nullptr);
        ASSERT_NE(clip->btn_fastforward(), nullptr);
        ASSERT_NE(clip->childByName("replay_button"), nullptr) << name;
        // The clip starts on frame 1, so s - 2 ticks bring it to the frame before the stop: for
        // 200, 198 ticks reach 199, still playing, and one more stops it on 200.
        ts.ticks(s - 2);
        EXPECT_TRUE(clip->isPlaying()) << name;
        ts.ticks(1);
        EXPECT_EQ(clip->currentFrame(), s) << name;
        EXPECT_FALSE(clip->isPlaying()) << name;
    }
    // The numbering has gaps; a name outside the table gives null rather than a movie.
    EXPECT_EQ(makeSayMovie("Say_14_S"), nullptr);
    EXPECT_EQ(makeSayMovie(""), nullptr);
}

TEST(SayMovies, EachIsCalledByItsNumber) {
    // The leading zero is dropped, so 07 becomes 7. A name that does not fit the pattern comes
    // back unchanged, as the last case shows.
    EXPECT_EQ(sayMovieTitle("Say_07_S"), "Say movie 7");
    EXPECT_EQ(sayMovieTitle("Say_22_S"), "Say movie 22");
    EXPECT_EQ(sayMovieTitle("odd"), "odd");
}

// A shelf shows its first movie from the start; a button shows its movie anew from its start,
// and only the chosen button says so.
TEST(SayMovies, AShelfShowsTheMovieChosenFromItsStart) {
    test::TestStage ts;
    auto shelf = make<SayMovieShelf>(std::vector<std::string>{"Say_03_S", "Say_04_S"},
                                     Rect{0, 0, 1000, 560});
    ts.stage.setRoot(shelf);
    // Looked up anew on each call, since choosing a movie replaces the child of this name.
    auto movie = [&] { return shelf->child<SayMovie>("movie"); };
    auto marked = [&] {
        std::vector<std::string> out;
        for (const auto& c : shelf->children()) {
            // rfind with position 0 can match only at the very start, which makes this a test for
            // the leading mark.
            if (c->interactive() && c->look().text.rfind("\u25B6", 0) == 0) {
                out.push_back(c->name());
            }
        }
        return out;
    };
    ASSERT_TRUE(movie());
    EXPECT_EQ(movie()->movieName(), "Say_03_S");
    EXPECT_EQ(marked(), std::vector<std::string>{"pick1"});
    // Moves the first movie off its start and leaves time for the second to show that it begins at
    // frame 1 regardless.
    ts.ticks(30);
    auto first = movie();
    ts.tap(*shelf->childByName("pick2"));
    ASSERT_NE(movie(), first);
    EXPECT_EQ(movie()->movieName(), "Say_04_S");
    EXPECT_EQ(movie()->child<MainVideoClip>("main_video")->currentFrame(), 1);
    EXPECT_EQ(marked(), std::vector<std::string>{"pick2"});
    // The movie fills the shelf to the right of x = 256: 1000 - 256 = 744 wide, at the full height
    // of 560.
    EXPECT_EQ(movie()->globalBounds(), (Rect{256, 0, 744, 560}));
    // An unknown name leaves the present movie in place.
    shelf->choose("Say_14_S");
    EXPECT_EQ(shelf->showing(), "Say_04_S");
}

/// Writes down every drawing call, so that two pictures can be compared.
class TracePainter : public Painter {
public:
    // Opacity, line widths, text size and alignment are left out of the trace, as are clips;
    // pictures differing only in those compare equal.
    void fillRect(const Rect& r, Color c, double) override { put("F", r, c); }
    void strokeRect(const Rect& r, Color c, double, double) override { put("S", r, c); }
    void fillEllipse(const Rect& r, Color c) override { put("E", r, c); }
    void line(double x1, double y1, double x2, double y2, Color c, double) override {
        // The end point goes into the width and height fields, so here the last two coordinates
        // are a position, not a size.
        put("L", {x1, y1, x2, y2}, c);
    }
    void text(const Rect& r, std::string_view t, double, Color c, TextAlign, bool) override {
        put("T", r, c);
        m_out << t;
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    [[nodiscard]] std::string trace() const { return m_out.str(); }

private:
    // Coordinates lose their fraction, so movement within one whole unit does not show. Colour
    // channels are cast to int to print as numbers, not characters: a full-area fill in 0x336699
    // gives F0,0,1280,600,51,102,153;
    void put(const char* what, const Rect& r, Color c) {
        m_out << what << static_cast<int>(r.x) << ',' << static_cast<int>(r.y) << ','
              << static_cast<int>(r.w) << ',' << static_cast<int>(r.h) << ',' << int(c.r) << ','
              << int(c.g) << ',' << int(c.b) << ';';
    }
    std::ostringstream m_out;
};

TEST(SayMovies, EachMovieDrawsAPictureOfItsOwnThatMovesFromFrameToFrame) {
    const Rect area{0, 0, 1280, 600};
    // A new painter for each call keeps a trace to one picture; area and length stay fixed, so
    // only scene and frame can make a difference.
    auto draw = [&](const SayScene& scene, int frame) {
        TracePainter p;
        scene.paint(p, area, frame, 450, false);
        return p.trace();
    };
    std::set<std::string> pictures;
    const auto table = sayMovieTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const SayScene scene(std::string(table[i].name), static_cast<int>(i));
        EXPECT_NE(draw(scene, 10), draw(scene, 11)) << table[i].name;
        // Each scene gets the same name here, so the index alone must tell them apart. Equal
        // traces would merge in the set and leave it smaller than the table.
        pictures.insert(draw(SayScene("", static_cast<int>(i)), 10));
    }
    EXPECT_EQ(pictures.size(), table.size());
}

} // namespace
} // namespace orvid
