// Broken and hostile movies: each is read as far as it is sound, within the reader's caps.
#include "platform/swf/SwfReader.h"
#include "platform/swf/SwfSamples.h"
#include "platform/swf/SwfWriter.h"
#include "tests/support/SwfPrinters.h"

#include <gtest/gtest.h>

namespace orvid::swf {
namespace {

using Bytes = SwfWriter::Bytes;

constexpr Rgba kRed{255, 0, 0, 255};

// Gives null both for an id that is not defined and for one that holds another kind of character.
// The pointer leads into the content, so it is good only while the movie lives.
template <class T> const T* characterAs(const SwfContent& c, std::uint16_t id) {
    auto it = c.characters.find(id);
    return it == c.characters.end() ? nullptr : std::get_if<T>(&it->second);
}

struct RawTag {
    std::uint16_t code;
    Bytes body;
};

// The tags of a plain movie written by the writer (its stage rectangle is 5 bytes).
std::vector<RawTag> tagsOf(const Bytes& movie) {
    // The rectangle opens with a 5-bit field width, then four values of that width, padded to a
    // whole byte: a width of 15 gives 5 + 60 = 65 bits, so 9 bytes. Signature, version and file
    // length take the 8 bytes before it, frame rate and frame count the 4 after it.
    const std::size_t rectBytes = (5 + 4 * (movie[8] >> 3) + 7) / 8;
    std::size_t at = 8 + rectBytes + 4;
    std::vector<RawTag> tags;
    while (at + 2 <= movie.size()) {
        // The low 6 bits are the length, the upper 10 the code: 0x0040 is code 1 with an empty
        // body. Lengths are used as they stand, so the input has to be a whole, uncompressed
        // movie.
        const std::uint16_t word = static_cast<std::uint16_t>(movie[at] | (movie[at + 1] << 8));
        at += 2;
        std::size_t length = word & 0x3F;
        if (length == 0x3F) {
            length = movie[at] | (movie[at + 1] << 8) | (movie[at + 2] << 16) |
                     (static_cast<std::size_t>(movie[at + 3]) << 24);
            at += 4;
        }
        tags.push_back({static_cast<std::uint16_t>(word >> 6),
                        Bytes(movie.begin() + static_cast<std::ptrdiff_t>(at),
                              movie.begin() + static_cast<std::ptrdiff_t>(at + length))});
        at += length;
    }
    return tags;
}

// Puts the tags behind a fresh header and writes new lengths, so a shortened body gives a tag that
// is consistent on the outside and ends early only inside. The End tag is left out because bytes()
// closes the movie itself.
Bytes movieOf(const std::vector<RawTag>& tags) {
    SwfWriter w;
    for (const RawTag& t : tags) {
        if (t.code != 0) {
            w.tag(t.code, t.body, true);
        }
    }
    return w.bytes();
}

// Cuts one tag at a time and leaves the others whole. The frame count stays at 2 throughout
// because ShowFrame tags have empty bodies, so there is nothing in them to cut.
TEST(SwfHostileTest, EveryTagCutShortAnywhereIsReadAsFarAsItIsSound) {
    const std::vector<RawTag> tags = tagsOf(everyTagMovie().bytes());
    ASSERT_GT(tags.size(), 30u);
    auto whole = SwfReader::read(movieOf(tags));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->content.characters.size(), 14u);
    int reads = 0;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        for (std::size_t keep = 0; keep < tags[i].body.size(); ++keep) {
            std::vector<RawTag> cut = tags;
            cut[i].body.resize(keep);
            auto movie = SwfReader::read(movieOf(cut));
            ASSERT_TRUE(movie) << "tag " << i << " cut to " << keep;
            EXPECT_EQ(movie->frames, 2);
            ++reads;
        }
    }
    EXPECT_GT(reads, 500);
}

// Lengths stay right here and only content changes. The check is merely that the movie can still
// be read, as a changed byte may be valid and mean something else.
TEST(SwfHostileTest, EveryTagWithItsBytesFlippedIsReadWithoutHarm) {
    const std::vector<RawTag> tags = tagsOf(everyTagMovie().bytes());
    for (std::size_t i = 0; i < tags.size(); ++i) {
        for (std::size_t at = 0; at < tags[i].body.size(); ++at) {
            for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
                std::vector<RawTag> bad = tags;
                bad[i].body[at] = value;
                auto movie = SwfReader::read(movieOf(bad));
                EXPECT_TRUE(movie) << "tag " << i << " byte " << at;
            }
        }
    }
}

// A DefineShape whose style arrays or records say more than they hold.
Bytes shapeTag(std::uint8_t id, const Bytes& styles) {
    // A single zero byte is a whole empty rectangle: 5 bits of width 0, no value bits, 3 bits of
    // padding. The id is 16 bits with its high byte left at 0.
    Bytes b(3 + styles.size(), 0); // id, empty bounds, styles
    b[0] = id;
    std::copy(styles.begin(), styles.end(), b.begin() + 3);
    return b;
}

TEST(SwfHostileTest, BrokenStylesSkipTheShapeAndBadIndicesNameNoStyle) {
    SwfWriter w;
    w.tag(2, shapeTag(1, {0x01, 0x77}));        // an unknown fill type
    w.tag(32, shapeTag(2, {0xFF, 0xFF, 0xFF})); // 65535 fills, none there
    w.defineShape(3, ShapeBuilder::rectangle(0, 0, 10, 10, kRed), 3);
    // One solid fill, no lines, 2 fill and 2 line bits; a style change selecting fill0 3,
    // fill1 1 and line 3, then one straight edge of (1, 0).
    w.tag(2, {4, 0, 0x00, 0x01, 0x00, 1, 2, 3, 0x00, 0x22, 0x3B, 0x7C, 0x04, 0x00});
    w.place(1, 1).place(2, 3).showFrame();
    auto movie = SwfReader::read(w.bytes());
    ASSERT_TRUE(movie);
    const SwfContent& c = movie->content;
    EXPECT_FALSE(c.characters.contains(1));
    EXPECT_FALSE(c.characters.contains(2));
    EXPECT_TRUE(characterAs<Shape>(c, 3));
    // The placement of the shape that was skipped is dropped, the other stands.
    ASSERT_EQ(c.mainTimeline.frames[0].ops.size(), 1u);
    EXPECT_EQ(c.mainTimeline.frames[0].ops[0].characterId, 3);
    // Style indices past the group's styles are read as none.
    const Shape* s = characterAs<Shape>(c, 4);
    ASSERT_NE(s, nullptr);
    ShapeEdge e;
    e.toX = 1;
    e.fill1 = 1;
    EXPECT_EQ(s->groups[0].edges, (std::vector<ShapeEdge>{e}));
}

TEST(SwfHostileTest, MorphGradientsOfManyStopsKeepFifteenAndShortEdgeListsPairAsFarAsTheyGo) {
    // Fill type 0x10 with two identity matrices and 255 stops of 10 bytes each.
    Bytes body{7, 0, 0x00, 0x00};
    const std::size_t offsetAt = body.size();
    body.insert(body.end(), {0, 0, 0, 0});
    body.insert(body.end(), {0x01, 0x10, 0x00, 0x00, 255});
    // A stop is a start ratio and colour, then an end ratio and colour, which is why the last end
    // stop kept is expected to be 5, 6, 7, 8.
    for (int i = 0; i < 255; ++i) {
        body.insert(body.end(), {static_cast<std::uint8_t>(i), 1, 2, 3, 4,
                                 static_cast<std::uint8_t>(i), 5, 6, 7, 8});
    }
    body.push_back(0x00); // no lines
    // Start edges: 1 fill bit; select fill0 = 1 with a move to (0,0); two horizontal lines.
    body.insert(body.end(),
                {0x10, 0b00001100, 0b00001101, 0b11000101, 0b11100010, 0b11100000, 0x00});
    const std::size_t end = body.size();
    // Counted from the byte after the field itself: the body is 2571 bytes long here and the field
    // ends at 8, so the offset is 2563, stored low byte first as 0x03, 0x0A, 0, 0.
    const auto offset = static_cast<std::uint32_t>(end - (offsetAt + 4));
    for (int i = 0; i < 4; ++i) {
        body[offsetAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(offset >> (8 * i));
    }
    // End edges: one line only.
    body.insert(body.end(), {0x00, 0b11000101, 0b11100000, 0x00});
    SwfWriter w;
    w.tag(46, body, true);
    auto movie = SwfReader::read(w.bytes());
    ASSERT_TRUE(movie);
    const MorphShape* m = characterAs<MorphShape>(movie->content, 7);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->startFills.size(), 1u);
    EXPECT_EQ(m->startFills[0].gradient.stops.size(), 15u);
    EXPECT_EQ(m->endFills[0].gradient.stops.size(), 15u);
    EXPECT_EQ(m->endFills[0].gradient.stops[14].color, (Rgba{5, 6, 7, 8}));
    // Two start lines stand against one end line, yet the lists must be equally long, since a
    // morph pairs each start edge with the end edge at the same index.
    EXPECT_EQ(m->startEdges.size(), m->endEdges.size());
}

// Three kinds of loop: sprite 1 places itself, sprites 2 and 3 place each other, and button 4
// shows itself. Each is broken by dropping a placement or record while the characters stay
// defined.
TEST(SwfHostileTest, ClipsThatContainThemselvesOrNestTooDeepAreCutWhereTheyWouldLoop) {
    SwfWriter self, a, b;
    self.place(1, 1).place(2, 9).showFrame();
    a.place(1, 3).showFrame();
    b.place(1, 2).showFrame();
    ButtonCharacter button;
    ButtonRecord rec;
    rec.up = true;
    rec.characterId = 4;
    button.records = {rec};
    SwfWriter w;
    w.defineShape(9, ShapeBuilder::rectangle(0, 0, 10, 10, kRed));
    w.defineSprite(1, self).defineSprite(2, a).defineSprite(3, b).defineButton(4, button);
    // A chain of 80 sprites, each placing the next.
    for (std::uint16_t id = 100; id < 180; ++id) {
        SwfWriter link;
        if (id < 179) {
            link.place(1, static_cast<std::uint16_t>(id + 1));
        }
        w.defineSprite(id, link.showFrame());
    }
    w.place(1, 1).place(2, 2).place(3, 4).place(4, 100).showFrame();
    auto movie = SwfReader::read(w.bytes());
    ASSERT_TRUE(movie);
    const SwfContent& c = movie->content;
    // Sprite 1 keeps its shape and drops itself; of the pair, one placement goes.
    const auto& selfOps = characterAs<Sprite>(c, 1)->timeline.frames[0].ops;
    ASSERT_EQ(selfOps.size(), 1u);
    EXPECT_EQ(selfOps[0].characterId, 9);
    // Which of the two is dropped is left open, so only the sum is checked.
    const std::size_t pair = characterAs<Sprite>(c, 2)->timeline.frames[0].ops.size() +
                             characterAs<Sprite>(c, 3)->timeline.frames[0].ops.size();
    EXPECT_EQ(pair, 1u);
    EXPECT_TRUE(characterAs<ButtonCharacter>(c, 4)->records.empty());
    // The chain is cut so that no clip nests deeper than the limit.
    int depth = 0;
    // Follows the chain by its only placement until a clip without one. Here depth counts steps,
    // and 3 steps mean 4 clips, hence the + 1 against the limit.
    for (std::uint16_t id = 100;; ++depth) {
        const auto& ops = characterAs<Sprite>(c, id)->timeline.frames[0].ops;
        if (ops.empty()) {
            break;
        }
        id = ops[0].characterId;
    }
    EXPECT_GT(depth, 1);
    EXPECT_LE(depth + 1, SwfLimits{}.maxNestedClips);
    // The walk above ends at the first cut; this goes on to the pieces after it. If 103 places
    // nothing, n runs 1, 2, 3 and is set to 0 there, so that 104 counts as 1 again.
    for (std::uint16_t id = 100, n = 1; id < 180; ++id, ++n) {
        if (characterAs<Sprite>(c, id)->timeline.frames[0].ops.empty()) {
            n = 0;
        }
        EXPECT_LE(n, SwfLimits{}.maxNestedClips);
    }
    EXPECT_EQ(c.mainTimeline.frames[0].ops.size(), 4u);
}

TEST(SwfHostileTest, FontsWithoutGlyphsAndTablesThatLieLeaveFontsWithoutGlyphs) {
    SwfWriter w;
    w.tag(10, {1, 0});                                     // DefineFont, nothing after the id
    w.tag(10, {2, 0, 0xFF, 0xFF});                         // an offset table far past the data
    w.tag(48, {3, 0, 0x80, 0, 1, 'x', 0xFF, 0xFF});        // 65535 glyphs, no offsets
    w.tag(48, {4, 0, 0x00, 0, 0, 1, 0, 0x40, 0, 0x40, 0}); // one glyph, offsets past the end
    // The run points at glyph 0 of a font that ends up with none, so the glyph must go while the
    // run itself is kept.
    StaticText text;
    TextRecord run;
    run.fontId = 3;
    run.glyphs = {{0, 10}};
    text.records = {run};
    w.defineText(5, text).showFrame();
    auto movie = SwfReader::read(w.bytes());
    ASSERT_TRUE(movie);
    const SwfContent& c = movie->content;
    for (std::uint16_t id : {1, 2, 3}) {
        const Font* f = characterAs<Font>(c, id);
        ASSERT_NE(f, nullptr) << id;
        EXPECT_TRUE(f->glyphs.empty()) << id;
    }
    // The name stands before the glyph count in the tag, so it is read although the table behind
    // it is missing.
    EXPECT_EQ(characterAs<Font>(c, 3)->name, "x");
    ASSERT_NE(characterAs<Font>(c, 4), nullptr);
    ASSERT_EQ(characterAs<Font>(c, 4)->glyphs.size(), 1u);
    EXPECT_TRUE(characterAs<Font>(c, 4)->glyphs[0].edges.empty());
    ASSERT_NE(characterAs<StaticText>(c, 5), nullptr);
    ASSERT_EQ(characterAs<StaticText>(c, 5)->records.size(), 1u);
    EXPECT_TRUE(characterAs<StaticText>(c, 5)->records[0].glyphs.empty());
}

// The two definitions are of different kinds, so the lookup as a Shape gives null if the second
// one wins.
TEST(SwfHostileTest, ALaterDefinitionOfAnIdDoesNotReplaceTheFirst) {
    SwfWriter w;
    w.defineShape(1, ShapeBuilder::rectangle(0, 0, 10, 10, kRed));
    w.defineEditText(1, EditText{}).showFrame();
    auto movie = SwfReader::read(w.bytes());
    ASSERT_TRUE(movie);
    EXPECT_TRUE(characterAs<Shape>(movie->content, 1));
}

// The kept records of a flood: what each costs at least, to check it stays under the cap.
struct Flood {
    const char* name;
    SwfWriter movie;
    std::function<std::size_t(const SwfMovie&)> kept;
    std::size_t bytesEach;
};

TEST(SwfHostileTest, RecordFloodsStayWithinTheReadersCap) {
    SwfLimits limits;
    // A ratio of 0 takes the file's size out of the cap and leaves 1,048,576 bytes. With 100,000
    // records, 11 bytes each are enough to pass it.
    limits.fixedBytes = 1u << 20;
    limits.contentRatio = 0;
    const std::size_t n = 100'000;
    std::vector<Flood> floods;
    {
        ShapeBuilder b;
        b.use(b.fill(ShapeBuilder::solid(kRed)));
        for (std::size_t i = 0; i < n; ++i) {
            b.lineTo(static_cast<std::int32_t>(i % 2) * 100, static_cast<std::int32_t>(i % 3));
        }
        SwfWriter w;
        w.defineShape(1, b.shape()).showFrame();
        floods.push_back({"edges", w,
                          [](const SwfMovie& m) {
                              const Shape* s = characterAs<Shape>(m.content, 1);
                              return s ? s->groups[0].edges.size() : 0;
                          },
                          sizeof(ShapeEdge)});
    }
    {
        SwfWriter w;
        w.defineSound(1, {1, 2});
        for (std::size_t i = 0; i < n; ++i) {
            w.startSound(1);
        }
        w.showFrame();
        floods.push_back(
            {"sound starts", w,
             [](const SwfMovie& m) { return m.content.mainTimeline.frames[0].sounds.size(); },
             sizeof(SoundStart)});
    }
    {
        SwfWriter w;
        // A second label on a frame replaces the first, so each label needs a frame of its own,
        // and the size of that frame is taken as its cost.
        for (std::size_t i = 0; i < n; ++i) {
            w.label("a").showFrame();
        }
        floods.push_back(
            {"labels", w, [](const SwfMovie& m) { return m.labels.size(); }, sizeof(SwfFrame)});
    }
    {
        SwfWriter w;
        w.streamHead();
        for (std::size_t i = 0; i < n; ++i) {
            w.streamBlock({1});
        }
        w.showFrame();
        floods.push_back(
            {"stream blocks", w,
             [](const SwfMovie& m) { return m.sounds.empty() ? 0 : m.sounds.back().blocks.size(); },
             sizeof(std::span<const std::uint8_t>)});
    }
    {
        SwfWriter w;
        // Placements of characters that are not defined are dropped, so the flood needs one shape
        // to point at.
        w.defineShape(1, ShapeBuilder::rectangle(0, 0, 1, 1, kRed));
        for (std::size_t i = 0; i < n; ++i) {
            w.place(1, 1);
        }
        w.showFrame();
        floods.push_back(
            {"placements", w,
             [](const SwfMovie& m) { return m.content.mainTimeline.frames[0].ops.size(); },
             sizeof(DisplayOp)});
    }
    {
        Action stop;
        stop.op = ActionOp::Stop;
        SwfWriter w;
        w.doActions(ActionList(n, stop)).showFrame();
        floods.push_back({"actions", w,
                          [](const SwfMovie& m) {
                              const auto& a = m.content.mainTimeline.frames[0].actions;
                              return a.empty() ? 0 : a[0].size();
                          },
                          sizeof(Action)});
    }
    // Repeated records compress well, so a small file asks for much memory. Keeping more than 0
    // shows that the reader stops at the cap without refusing the movie; keeping fewer than n
    // shows that the cap was reached, without which the size check would prove little.
    for (const Flood& f : floods) {
        const Bytes bytes = f.movie.bytes(SwfForm::Zlib);
        auto movie = SwfReader::read(bytes, limits);
        ASSERT_TRUE(movie) << f.name;
        const std::size_t kept = f.kept(*movie);
        EXPECT_GT(kept, 0u) << f.name;
        EXPECT_LT(kept, n) << f.name << ": the flood should pass the cap";
        EXPECT_LE(kept * f.bytesEach, limits.maxContentBytes(bytes.size())) << f.name;
        // With the default caps the same records in a plain movie, which is larger, are kept.
        auto whole = SwfReader::read(f.movie.bytes());
        ASSERT_TRUE(whole) << f.name;
        EXPECT_EQ(f.kept(*whole), n) << f.name;
    }
}

} // namespace
} // namespace orvid::swf
