/*
 * Reads a whole movie: the container is opened, the movie header parsed, and the tag stream walked
 * once into frames, characters and sounds. A sprite carries a tag stream of its own, so reading a
 * timeline and handling a tag call each other, and definitions at every depth land in one shared
 * table. Links between records are settled after the walk: sound starts are resolved, unusable
 * placements and text runs dropped, and then the main timeline's labels and starts are copied to
 * the movie's own lists. A spent budget ends the reading early but keeps the movie; a broken
 * header, a broken main tag stream or sprites nested too deep refuse it.
 */
#include "platform/swf/SwfReader.h"

#include "platform/swf/ByteReader.h"
#include "platform/swf/SwfBudget.h"
#include "platform/swf/SwfContainer.h"
#include "platform/swf/SwfDefinitions.h"
#include "platform/swf/SwfRecords.h"
#include "platform/swf/SwfShapes.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvid::swf {

namespace {

// `body` is a view into the tag stream, not a copy, so it is good just as long as the opened
// container.
struct TagHeader {
    std::uint16_t code = 0;
    std::span<const std::uint8_t> body;
};

/// The next tag of a tag stream; nothing when its header or body runs past the end.
std::optional<TagHeader> nextTag(ByteReader& r) {
    const std::uint16_t word = r.u16();
    std::uint32_t length = word & 0x3F;
    // The low 6 bits of the word are the length and the upper 10 the code: 0x0243 is code 9 with 3
    // bytes. A length of 63 is the sign that the real one follows in 32 bits, so even a body of
    // exactly 63 bytes needs the long form.
    if (length == 0x3F) {
        length = r.u32();
    }
    if (r.failed() || length > r.remaining()) {
        return std::nullopt;
    }
    return TagHeader{static_cast<std::uint16_t>(word >> 6), r.bytes(length)};
}

bool is(const TagHeader& t, TagCode code) {
    return t.code == static_cast<std::uint16_t>(code);
}

// From the top: four bits of format, two of rate, one for 16-bit samples and one for stereo. 0x2F
// gives format 2, rate code 3 (44100 Hz), 16 bits and two channels.
SoundLayout layoutFrom(std::uint8_t bits) {
    return SoundLayout{bits >> 4, (bits >> 2) & 3, ((bits >> 1) & 1) != 0, (bits & 1) != 0};
}

/// A timeline's streamed sound: its format and the blocks that the frames carry.
struct Stream {
    // Blocks that come before a head are ignored, since the layout needed to decode them is not
    // known yet.
    bool headSeen = false;
    SoundLayout layout;
    // Counted from 1; it stays 0 until the first block arrives.
    int firstFrame = 0;
    // Views into the container's bytes. finishStream copies them into a sound, so it must run
    // while the container is still open.
    std::vector<std::span<const std::uint8_t>> blocks;
};

/// A timeline being read: its frames (the last one still open) and its stream.
struct TimelineRead {
    SwfTimeline timeline;
    Stream stream;
    // The number of ShowFrame tags so far, so the open frame is number shown + 1.
    int shown = 0;
};

// Fonts share the id space with what can be drawn, but they are not drawn themselves, so having an
// id in the table is not enough.
bool placeable(const SwfContent& c, std::uint16_t id) {
    auto it = c.characters.find(id);
    return it != c.characters.end() && !std::holds_alternative<Font>(it->second);
}

bool isClip(const SwfContent& c, std::uint16_t id) {
    auto it = c.characters.find(id);
    return it != c.characters.end() && (std::holds_alternative<Sprite>(it->second) ||
                                        std::holds_alternative<ButtonCharacter>(it->second));
}

// These two kinds bring in a character by its id. The checks pass over the other kinds, whose
// characterId need not name anything.
bool places(const DisplayOp& op) {
    return op.kind == DisplayOpKind::Place || op.kind == DisplayOpKind::Replace;
}

void forEachTimeline(SwfContent& c, auto&& f) {
    f(c.mainTimeline);
    for (auto& [id, ch] : c.characters) {
        if (auto* sprite = std::get_if<Sprite>(&ch)) {
            f(sprite->timeline);
        }
    }
}

// Drops the placements of clips (sprites and buttons) that would contain themselves or nest
// deeper than `maxNested`, so that a player walking the display tree always comes to an end.
void checkNesting(SwfContent& c, int maxNested) {
    struct Child {
        std::uint16_t id;
        // The address of the operation or button record, which tells two placements of the same
        // character apart. The lists must not change between this collection and the erasing at
        // the end, or the addresses would mean other records.
        const void* record;
    };
    std::map<std::uint16_t, std::vector<Child>> children;
    for (auto& [id, ch] : c.characters) {
        if (auto* sprite = std::get_if<Sprite>(&ch)) {
            auto& list = children[id];
            for (const SwfFrame& f : sprite->timeline.frames) {
                for (const DisplayOp& op : f.ops) {
                    if (places(op) && isClip(c, op.characterId)) {
                        list.push_back({op.characterId, &op});
                    }
                }
            }
        } else if (auto* button = std::get_if<ButtonCharacter>(&ch)) {
            auto& list = children[id];
            for (const ButtonRecord& rec : button->records) {
                if (isClip(c, rec.characterId)) {
                    list.push_back({rec.characterId, &rec});
                }
            }
        }
    }
    // Depth-first over the clips without recursion (a hostile chain may be 65535 long):
    // 1 marks a clip on the path, 2 one whose height (levels of clips, itself included) is known.
    std::vector<std::uint8_t> state(65536, 0);
    // A clip that holds no other clip has height 1. Both arrays are indexed by the 16-bit id
    // itself, so 65536 entries cover every id.
    std::vector<int> height(65536, 1);
    std::set<const void*> dropped;
    // Roots are taken in rising id order, which decides where a loop is cut. If sprites 3 and 5
    // place each other, the walk goes from 3 to 5, and it is the placement of 3 inside 5 that is
    // dropped.
    for (auto& [root, rootChildren] : children) {
        if (state[root] != 0) {
            continue;
        }
        std::vector<std::pair<std::uint16_t, std::size_t>> path{{root, 0}};
        state[root] = 1;
        while (!path.empty()) {
            const std::uint16_t id = path.back().first;
            const std::size_t i = path.back().second;
            const auto& list = children[id];
            if (i == list.size()) {
                state[id] = 2;
                path.pop_back();
                continue;
            }
            const Child child = list[i];
            if (state[child.id] == 0) {
                state[child.id] = 1;
                path.push_back({child.id, 0});
                continue; // this child is looked at again once its height is known
            }
            // The index moves on once the child is settled. A child just walked is therefore met a
            // second time, now with state 2 and a final height.
            ++path.back().second;
            // State 1 means the child is on the current path, so it would contain itself. With a
            // limit of 64, a child of height 63 is kept and makes its parent 64 high; one of
            // height 64 is dropped and leaves the parent's height alone.
            if (state[child.id] == 1 || height[child.id] + 1 > maxNested) {
                dropped.insert(child.record);
            } else {
                height[id] = std::max(height[id], height[child.id] + 1);
            }
        }
    }
    if (dropped.empty()) {
        return;
    }
    for (auto& [id, ch] : c.characters) {
        if (auto* sprite = std::get_if<Sprite>(&ch)) {
            for (SwfFrame& f : sprite->timeline.frames) {
                std::erase_if(f.ops, [&](const DisplayOp& op) { return dropped.contains(&op); });
            }
        } else if (auto* button = std::get_if<ButtonCharacter>(&ch)) {
            std::erase_if(button->records,
                          [&](const ButtonRecord& r) { return dropped.contains(&r); });
        }
    }
}

// Every id that a kept record names names a character of the right kind: placements of
// characters that do not exist (or of fonts) are dropped, text runs keep only glyphs that their
// font has, and nesting stays finite.
void checkContent(SwfContent& c, int maxNested) {
    // Run after the whole movie is read, so a placement is judged by the final table even when its
    // character was defined later in the file.
    forEachTimeline(c, [&](SwfTimeline& tl) {
        for (SwfFrame& f : tl.frames) {
            std::erase_if(f.ops, [&](const DisplayOp& op) {
                return places(op) && !placeable(c, op.characterId);
            });
        }
    });
    for (auto& [id, ch] : c.characters) {
        if (auto* button = std::get_if<ButtonCharacter>(&ch)) {
            std::erase_if(button->records,
                          [&](const ButtonRecord& r) { return !placeable(c, r.characterId); });
        } else if (auto* text = std::get_if<StaticText>(&ch)) {
            std::erase_if(text->records, [&](TextRecord& r) {
                auto it = c.characters.find(r.fontId);
                const Font* font =
                    it == c.characters.end() ? nullptr : std::get_if<Font>(&it->second);
                // Glyph indices mean nothing without their font, so the whole run goes. With a
                // font, just the indices past its glyph list go, and a run may end up with no
                // glyphs.
                if (!font) {
                    return true;
                }
                std::erase_if(r.glyphs,
                              [&](const TextGlyph& g) { return g.index >= font->glyphs.size(); });
                return false;
            });
        } else if (auto* edit = std::get_if<EditText>(&ch)) {
            // An edit field is still usable without its font, so the link is cleared and the field
            // stays.
            if (edit->fontId) {
                auto it = c.characters.find(*edit->fontId);
                if (it == c.characters.end() || !std::holds_alternative<Font>(it->second)) {
                    edit->fontId.reset();
                }
            }
        }
    }
    // DoInitAction is accepted for an id that has no character yet, so whether the id belongs to a
    // sprite is settled here.
    std::erase_if(c.initActions, [&](const auto& entry) {
        auto it = c.characters.find(entry.first);
        return it == c.characters.end() || !std::holds_alternative<Sprite>(it->second);
    });
    checkNesting(c, maxNested);
}

// A map node's own bookkeeping, beside the value it holds.
constexpr std::size_t kNodeBytes = 48;

class Parser {
public:
    Parser(SwfMovie& movie, Budget& content, const SwfLimits& limits)
        : m_movie(movie), m_budget(content), m_limits(limits) {}

    bool run(std::span<const std::uint8_t> body);

private:
    /// Reads a tag stream into `tl`; false when the movie is to be refused.
    bool readTimeline(ByteReader& r, TimelineRead& tl, int depth);
    // False refuses the whole movie, which comes from sprites nested too deep. A tag that is cut,
    // unknown or too costly is dropped, and the result is still true.
    bool tag(const TagHeader& t, TimelineRead& tl, int depth);
    bool defineSprite(std::span<const std::uint8_t> body, int depth);
    /// Whether character `id` is new and its own cost fits: then its records may be read.
    bool mayDefine(std::uint16_t id);
    void define(std::uint16_t id, Character&& c);
    template <class T> T* character(std::uint16_t id);
    void defineSound(ByteReader& r);
    std::optional<SoundStart> soundStart(std::uint16_t id, std::string name, ByteReader& r);
    void buttonSounds(ByteReader& r);
    void names(ByteReader& r);
    void finishStream(TimelineRead& tl);
    void resolveSounds();
    void keepLegacyFields();

    SwfMovie& m_movie;
    // Initialised from m_movie, so it has to be declared after it: members are set up in the order
    // of their declaration.
    SwfContent& m_content = m_movie.content;
    Budget& m_budget;
    const SwfLimits& m_limits;
    std::vector<std::uint8_t> m_jpegTables;
    bool m_jpegTablesSeen = false;
    // Maps to a position in m_movie.sounds. A pointer would not do, because the vector moves its
    // elements as it grows.
    std::map<std::uint16_t, std::size_t> m_soundById;
    std::map<std::string, std::uint16_t> m_idByName;
    /// What each SoundStart's `sound` names until the sounds are resolved: an id, or a class
    /// name when the start gave one.
    struct SoundRef {
        std::uint16_t id;
        std::string name;
    };
    std::vector<SoundRef> m_refs;
};

bool Parser::run(std::span<const std::uint8_t> body) {
    ByteReader r(body);
    m_movie.stage = readRect(r);
    // The fraction is stored before the whole part: the bytes 0x80 and 0x18 give 24 + 128 / 256 =
    // 24.5 frames per second.
    const std::uint8_t rateFraction = r.u8();
    const std::uint8_t rateWhole = r.u8();
    m_movie.frameRate = rateWhole + rateFraction / 256.0;
    m_movie.declaredFrames = r.u16();
    if (r.failed()) {
        return false;
    }
    TimelineRead main;
    if (!readTimeline(r, main, 0)) {
        return false;
    }
    m_content.mainTimeline = std::move(main.timeline);
    m_movie.frames = static_cast<int>(m_content.mainTimeline.frames.size());
    // The order matters: the legacy fields copy sound positions, and until this call a start holds
    // a position in m_refs instead.
    resolveSounds();
    checkContent(m_content, m_limits.maxNestedClips);
    keepLegacyFields();
    return true;
}

bool Parser::readTimeline(ByteReader& r, TimelineRead& tl, int depth) {
    auto& frames = tl.timeline.frames;
    (void)m_budget.room(frames); // a timeline has a frame even when nothing fits
    // A frame must be open before the first tag, because tag() writes into frames.back().
    frames.emplace_back();
    while (!r.atEnd() && !m_budget.spent()) {
        auto t = nextTag(r);
        if (!t) {
            if (depth == 0) {
                return false;
            }
            break; // a sprite keeps what came before its broken tag
        }
        if (is(*t, TagCode::End)) {
            break;
        }
        if (!tag(*t, tl, depth)) {
            return false;
        }
        if (is(*t, TagCode::ShowFrame)) {
            // Each ShowFrame closes the open frame and opens another. Three of them leave four
            // frames, and the fourth, never shown, is cut off after the loop.
            ++tl.shown;
            if (!m_budget.push(frames, SwfFrame{})) {
                break;
            }
        }
    }
    // Tags after the last shown frame belong to no frame; a timeline that shows none has one.
    frames.resize(std::max<std::size_t>(1, std::min<std::size_t>(frames.size(), tl.shown)));
    // Called after the resize, because it compares the first block's frame with the final number
    // of frames.
    finishStream(tl);
    return true;
}

bool Parser::mayDefine(std::uint16_t id) {
    // The first definition of an id stands; a later one is a hostile or broken file's. The
    // character is paid for first, so that records cut at the cap still leave it standing.
    return !m_content.characters.contains(id) && m_budget.take(sizeof(Character) + kNodeBytes);
}

void Parser::define(std::uint16_t id, Character&& c) {
    // emplace leaves an existing entry alone. That counts for a sprite, which is stored after its
    // own tags are read: if one of them defines the sprite's id, that inner character stands.
    m_content.characters.emplace(id, std::move(c));
}

// Null both when the id is unknown and when it belongs to another kind of character, so callers
// need one test. The pointer stays good while more characters are defined, since a std::map does
// not move its nodes.
template <class T> T* Parser::character(std::uint16_t id) {
    auto it = m_content.characters.find(id);
    return it == m_content.characters.end() ? nullptr : std::get_if<T>(&it->second);
}

bool Parser::tag(const TagHeader& t, TimelineRead& tl, int depth) {
    ByteReader r(t.body);
    // The reference holds for the whole call: readTimeline adds the next frame after the tag is
    // handled, and a nested sprite has a frame list of its own.
    SwfFrame& frame = tl.timeline.frames.back();
    const auto code = static_cast<TagCode>(t.code);
    switch (code) {
    case TagCode::SetBackgroundColor:
        // The background belongs to the movie, so one set inside a sprite is ignored. On the main
        // timeline the last readable one wins; red 0x33, green 0x66 and blue 0x99 are stored as
        // 0x336699.
        if (depth == 0) {
            const Rgba c = readRgb(r);
            if (!r.failed()) {
                m_movie.background = (static_cast<std::uint32_t>(c.r) << 16) |
                                     (static_cast<std::uint32_t>(c.g) << 8) | c.b;
                m_movie.hasBackground = true;
            }
        }
        break;
    case TagCode::FrameLabel: {
        std::string label = r.cstring();
        // A second label on a frame replaces the first. The main timeline's labels are kept
        // twice (in the movie's own list too).
        const std::size_t copies = depth == 0 ? 2 : 1;
        if (!r.failed() &&
            m_budget.take(copies * label.size() +
                          (depth == 0 ? 2 * sizeof(std::pair<int, std::string>) : 0))) {
            frame.label = std::move(label);
        }
        break;
    }
    case TagCode::DefineSound:
        defineSound(r);
        break;
    case TagCode::StartSound:
    case TagCode::StartSound2: {
        // StartSound names its sound by id and StartSound2 by class name. The one not given stays
        // 0 or empty, and resolveSounds goes by the name whenever there is one.
        const std::uint16_t id = code == TagCode::StartSound ? r.u16() : 0;
        std::string name = code == TagCode::StartSound2 ? r.cstring() : std::string{};
        // The main timeline's starts are listed again in the movie's own list.
        if (!m_budget.room(frame.sounds, depth == 0 ? 2 * sizeof(SwfFrameSound) : 0)) {
            break;
        }
        if (auto start = soundStart(id, std::move(name), r)) {
            frame.sounds.push_back(std::move(*start));
        }
        break;
    }
    case TagCode::ExportAssets:
    case TagCode::SymbolClass:
        names(r);
        break;
    case TagCode::SoundStreamHead:
    case TagCode::SoundStreamHead2:
        // The first head of a timeline stands. When it is too short or the budget refuses it,
        // headSeen stays false and the blocks that follow are skipped.
        if (!tl.stream.headSeen && t.body.size() >= 4 &&
            m_budget.take(2 * sizeof(SwfSound) + (depth == 0 ? 2 * sizeof(SwfFrameSound) : 0))) {
            r.u8(); // playback hints; the stream's own format below is what is stored
            tl.stream.layout = layoutFrom(r.u8());
            tl.stream.headSeen = true;
        }
        break;
    case TagCode::SoundStreamBlock:
        if (tl.stream.headSeen) {
            if (tl.stream.blocks.empty()) {
                // A block belongs to the frame still open: after three ShowFrame tags that is
                // frame 4.
                tl.stream.firstFrame = tl.shown + 1;
            }
            (void)m_budget.push(tl.stream.blocks, t.body, t.body.size()); // kept as stored
        }
        break;
    case TagCode::DefineSprite:
        return defineSprite(t.body, depth + 1);
    case TagCode::DefineShape:
    case TagCode::DefineShape2:
    case TagCode::DefineShape3:
    case TagCode::DefineShape4: {
        const std::uint16_t id = r.u16();
        // The definition cases share this pattern. The id is read and the character paid for
        // before its body is parsed; if the body then proves unreadable, nothing is stored and the
        // id stays free for a later definition.
        if (r.failed() || !mayDefine(id)) {
            break;
        }
        const int version = code == TagCode::DefineShape    ? 1
                            : code == TagCode::DefineShape2 ? 2
                            : code == TagCode::DefineShape3 ? 3
                                                            : 4;
        if (auto shape = readShape(r, version, m_budget)) {
            define(id, std::move(*shape));
        }
        break;
    }
    case TagCode::DefineMorphShape:
    case TagCode::DefineMorphShape2: {
        const std::uint16_t id = r.u16();
        if (r.failed() || !mayDefine(id)) {
            break;
        }
        // Reading the id without failure shows that the body has at least 2 bytes, so the subspan
        // is in range.
        if (auto m = readMorphShape(t.body.subspan(2), code == TagCode::DefineMorphShape ? 1 : 2,
                                    m_budget)) {
            define(id, std::move(*m));
        }
        break;
    }
    case TagCode::JpegTables:
        // The first tables stand. A DefineBits copies them as they are when it is read, so tables
        // that come after it do not reach it.
        if (!m_jpegTablesSeen && m_budget.take(t.body.size())) {
            m_jpegTables.assign(t.body.begin(), t.body.end());
            m_jpegTablesSeen = true;
        }
        break;
    case TagCode::DefineBits:
    case TagCode::DefineBitsJpeg2:
    case TagCode::DefineBitsJpeg3:
    case TagCode::DefineBitsJpeg4:
    case TagCode::DefineBitsLossless:
    case TagCode::DefineBitsLossless2: {
        const std::uint16_t id = r.u16();
        if (r.failed() || !mayDefine(id)) {
            break;
        }
        if (auto bitmap = readBitmap(t.code, r, m_jpegTables, m_budget)) {
            define(id, std::move(*bitmap));
        }
        break;
    }
    case TagCode::DefineFont:
    case TagCode::DefineFont2:
    case TagCode::DefineFont3: {
        const std::uint16_t id = r.u16();
        if (r.failed() || !mayDefine(id)) {
            break;
        }
        const int version = code == TagCode::DefineFont ? 1 : code == TagCode::DefineFont2 ? 2 : 3;
        // readFont returns a font even when its glyph table is broken, so the id is taken and a
        // later DefineFontInfo can still name it.
        define(id, readFont(version, t.body.subspan(2), m_budget));
        break;
    }
    case TagCode::DefineFontInfo:
    case TagCode::DefineFontInfo2:
        // The font must have been defined already; info for an unknown id is dropped rather than
        // kept for later.
        if (Font* font = character<Font>(r.u16())) {
            readFontInfo(code == TagCode::DefineFontInfo ? 1 : 2, r, *font, m_budget);
        }
        break;
    case TagCode::DefineText:
    case TagCode::DefineText2: {
        const std::uint16_t id = r.u16();
        if (r.failed() || !mayDefine(id)) {
            break;
        }
        if (auto text = readText(code == TagCode::DefineText ? 1 : 2, r, m_budget)) {
            define(id, std::move(*text));
        }
        break;
    }
    case TagCode::DefineEditText: {
        const std::uint16_t id = r.u16();
        if (r.failed() || !mayDefine(id)) {
            break;
        }
        if (auto text = readEditText(r, m_budget)) {
            define(id, std::move(*text));
        }
        break;
    }
    case TagCode::DefineButton:
    case TagCode::DefineButton2: {
        const std::uint16_t id = r.u16();
        if (r.failed() || !mayDefine(id)) {
            break;
        }
        define(id, readButton(code == TagCode::DefineButton ? 1 : 2, t.body.subspan(2), m_budget));
        break;
    }
    case TagCode::DefineButtonCxform:
        if (auto* button = character<ButtonCharacter>(r.u16())) {
            const ColorTransform cx = readColorTransform(r, false);
            // Tested before the loop, so that a cut tag leaves the button's records with the
            // colours they had.
            if (!r.failed()) {
                for (ButtonRecord& rec : button->records) {
                    rec.colorTransform = cx;
                }
            }
        }
        break;
    case TagCode::DefineButtonSound:
        buttonSounds(r);
        break;
    case TagCode::PlaceObject:
    case TagCode::PlaceObject2:
    case TagCode::PlaceObject3: {
        const int version = code == TagCode::PlaceObject    ? 1
                            : code == TagCode::PlaceObject2 ? 2
                                                            : 3;
        if (auto op = readPlaceObject(r, version)) {
            // Taken before the call because function arguments have no fixed order of evaluation:
            // the operation might be moved from before its name was measured.
            const std::size_t name = op->name ? op->name->size() : 0;
            (void)m_budget.push(frame.ops, std::move(*op), name);
        }
        break;
    }
    case TagCode::RemoveObject:
    case TagCode::RemoveObject2: {
        DisplayOp op;
        op.kind = DisplayOpKind::Remove;
        // The first version stores the character id ahead of the depth; the second has the depth
        // alone.
        if (code == TagCode::RemoveObject) {
            op.characterId = r.u16();
        }
        op.depth = r.u16();
        if (!r.failed()) {
            (void)m_budget.push(frame.ops, std::move(op));
        }
        break;
    }
    case TagCode::DoAction: {
        if (!m_budget.room(frame.actions)) {
            break;
        }
        ActionList actions = readActions(r, m_budget);
        if (!actions.empty()) {
            frame.actions.push_back(std::move(actions));
        }
        break;
    }
    case TagCode::DoInitAction: {
        const std::uint16_t id = r.u16();
        // The map entry is paid for when the id has none yet. Later tags for the same sprite add
        // their actions to the end of the same list, in file order.
        if (r.failed() || (!m_content.initActions.contains(id) &&
                           !m_budget.take(sizeof(ActionList) + kNodeBytes))) {
            break;
        }
        ActionList actions = readActions(r, m_budget);
        if (actions.empty()) {
            break;
        }
        ActionList& all = m_content.initActions[id];
        all.insert(all.end(), std::make_move_iterator(actions.begin()),
                   std::make_move_iterator(actions.end()));
        break;
    }
    case TagCode::DefineVideoStream: {
        const std::uint16_t id = r.u16();
        if (r.failed() || !mayDefine(id)) {
            break;
        }
        VideoStream v;
        v.frameCount = r.u16();
        v.width = r.u16();
        v.height = r.u16();
        const std::uint8_t flags = r.u8();
        // Three bits of deblocking lie above the smoothing bit: flags of 0x05 give deblocking 2
        // with smoothing on.
        v.deblocking = (flags >> 1) & 0x07;
        v.smoothing = (flags & 0x01) != 0;
        v.codec = r.u8();
        if (!r.failed()) {
            define(id, std::move(v));
        }
        break;
    }
    case TagCode::VideoFrame: {
        VideoStream* stream = character<VideoStream>(r.u16());
        VideoFrameData f;
        f.frame = r.u16();
        const auto data = r.bytes(r.remaining());
        // The fields are read even when no stream has this id, and then dropped. Frames are
        // appended in file order, each with the number that its tag gives.
        if (stream && !r.failed() && m_budget.room(stream->frames, data.size())) {
            f.data.assign(data.begin(), data.end());
            stream->frames.push_back(std::move(f));
        }
        break;
    }
    case TagCode::FileAttributes:
        // Either this flag or a DoAbc tag is enough, and nothing sets the value back to false.
        if (!t.body.empty() && (t.body[0] & 0x08)) {
            m_content.newScriptModel = true;
        }
        break;
    case TagCode::DoAbc:
    case TagCode::DoAbcDefine:
        m_content.newScriptModel = true;
        break;
    default:
        break; // not this player's business
    }
    return true;
}

bool Parser::defineSprite(std::span<const std::uint8_t> body, int depth) {
    // Tested before anything is read, which bounds the recursion through readTimeline and tag. The
    // main timeline is depth 0, so with a limit of 8 a ninth level of sprites refuses the movie.
    if (depth > m_limits.maxSpriteDepth) {
        return false;
    }
    ByteReader r(body);
    const std::uint16_t id = r.u16();
    const std::uint16_t declared = r.u16();
    // A sprite whose id is taken is skipped together with the definitions inside it, and the
    // reading goes on.
    if (r.failed() || !mayDefine(id)) {
        return true;
    }
    TimelineRead tl;
    if (!readTimeline(r, tl, depth)) {
        return false;
    }
    Sprite sprite;
    sprite.timeline = std::move(tl.timeline);
    sprite.declaredFrames = declared;
    define(id, std::move(sprite));
    return true;
}

// Sounds are kept as stored; the player decodes them.
void Parser::defineSound(ByteReader& r) {
    const std::uint16_t id = r.u16();
    const SoundLayout layout = layoutFrom(r.u8());
    const std::uint32_t sampleCount = r.u32();
    const auto data = r.bytes(r.remaining());
    if (r.failed() || m_soundById.contains(id) ||
        !m_budget.room(m_movie.sounds, kNodeBytes + data.size())) {
        return;
    }
    SwfSound sound;
    sound.id = id;
    // A stand-by name such as "sound 7"; resolveSounds replaces it when the movie exports the id
    // under a name.
    sound.name = "sound " + std::to_string(id);
    sound.layout = layout;
    sound.sampleCount = sampleCount;
    sound.data.assign(data.begin(), data.end());
    // The size before the push is the position that the new sound is about to take.
    m_soundById[id] = m_movie.sounds.size();
    m_movie.sounds.push_back(std::move(sound));
}

std::optional<SoundStart> Parser::soundStart(std::uint16_t id, std::string name, ByteReader& r) {
    SoundStart start;
    start.info = readSoundInfo(r, m_budget);
    if (r.failed() || !m_budget.room(m_refs, name.size())) {
        return std::nullopt;
    }
    // For now this is a position in m_refs. The sound may be defined or named later in the file,
    // so the final position is filled in by resolveSounds.
    start.sound = m_refs.size();
    m_refs.push_back({id, std::move(name)});
    return start;
}

void Parser::buttonSounds(ByteReader& r) {
    ButtonCharacter* button = character<ButtonCharacter>(r.u16());
    if (!button) {
        return;
    }
    // In the tag's order: to idle, to over-up, to over-down, back to over-up.
    for (auto* slot :
         {&button->soundIdle, &button->soundOverUp, &button->soundDown, &button->soundUp}) {
        const std::uint16_t id = r.u16();
        if (r.failed()) {
            return;
        }
        // An id of 0 means no sound for this change of state, and no sound info follows it.
        // Reading info anyway would put the remaining slots out of step.
        if (id != 0) {
            auto start = soundStart(id, {}, r);
            if (!start) {
                return;
            }
            *slot = std::move(*start);
        }
    }
}

void Parser::names(ByteReader& r) {
    const std::uint16_t count = r.u16();
    for (std::uint16_t i = 0; i < count && !r.failed(); ++i) {
        const std::uint16_t id = r.u16();
        std::string name = r.cstring();
        if (!r.failed() && m_budget.take(name.size() + kNodeBytes)) {
            // A name given twice keeps its last id.
            m_idByName[std::move(name)] = id;
        }
    }
}

void Parser::finishStream(TimelineRead& tl) {
    const Stream& stream = tl.stream;
    // Blocks on frames that were never shown play on none.
    std::size_t blocks = stream.blocks.size();
    // firstFrame counts from 1, so a value equal to the number of frames is still the last frame
    // and is kept.
    if (blocks == 0 || stream.firstFrame > static_cast<int>(tl.timeline.frames.size())) {
        return;
    }
    // The blocks' bytes were counted as they came.
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < blocks; ++i) {
        bytes += stream.blocks[i].size();
    }
    SwfSound sound;
    sound.name = "stream";
    sound.layout = stream.layout;
    sound.data.reserve(bytes);
    for (std::size_t i = 0; i < blocks; ++i) {
        // The offset is noted before the bytes are added: blocks of 100, 80 and 120 bytes begin at
        // 0, 100 and 180.
        sound.blocks.push_back(sound.data.size());
        sound.data.insert(sound.data.end(), stream.blocks[i].begin(), stream.blocks[i].end());
    }
    // Streamed sounds are reached through their timeline. They are not entered in m_soundById, so
    // no start can name one by id.
    tl.timeline.streamSound = m_movie.sounds.size();
    tl.timeline.streamFirstFrame = stream.firstFrame;
    m_movie.sounds.push_back(std::move(sound));
}

void Parser::resolveSounds() {
    // Done after the walk, so names and sounds may come in either order. When an id has several
    // names, the last in the map's sorted order stays.
    for (auto& [name, id] : m_idByName) {
        if (auto it = m_soundById.find(id); it != m_soundById.end()) {
            m_movie.sounds[it->second].name = name;
        }
    }
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> sound(m_refs.size(), kNone);
    for (std::size_t i = 0; i < m_refs.size(); ++i) {
        std::uint16_t id = m_refs[i].id;
        if (!m_refs[i].name.empty()) {
            auto named = m_idByName.find(m_refs[i].name);
            if (named == m_idByName.end()) {
                // An unknown class name leaves kNone, even if a sound with the start's id exists:
                // that id is just the 0 put in for StartSound2.
                continue;
            }
            id = named->second;
        }
        if (auto it = m_soundById.find(id); it != m_soundById.end()) {
            sound[i] = it->second;
        }
    }
    // Swaps the position in m_refs for one in m_movie.sounds, and so must run once for each start:
    // a second run would take the new position for an old one.
    auto resolve = [&](SoundStart& s) {
        s.sound = sound[s.sound];
        return s.sound != kNone;
    };
    auto timeline = [&](SwfTimeline& tl) {
        for (SwfFrame& f : tl.frames) {
            std::erase_if(f.sounds, [&](SoundStart& s) { return !resolve(s); });
        }
    };
    timeline(m_content.mainTimeline);
    for (auto& [id, c] : m_content.characters) {
        if (auto* sprite = std::get_if<Sprite>(&c)) {
            timeline(sprite->timeline);
        } else if (auto* button = std::get_if<ButtonCharacter>(&c)) {
            for (auto* slot :
                 {&button->soundIdle, &button->soundOverUp, &button->soundDown, &button->soundUp}) {
                if (*slot && !resolve(**slot)) {
                    slot->reset();
                }
            }
        }
    }
    m_refs.clear();
}

// The main timeline's labels and sound starts in the movie's own fields, which players of
// sound alone read.
void Parser::keepLegacyFields() {
    // Runs after the checks, so the positions copied here are final. On one frame the streamed
    // sound is listed ahead of the started ones.
    const SwfTimeline& main = m_content.mainTimeline;
    for (std::size_t i = 0; i < main.frames.size(); ++i) {
        const int frame = static_cast<int>(i) + 1;
        const SwfFrame& f = main.frames[i];
        // Paid for when their records were read.
        if (f.label) {
            m_movie.labels.emplace_back(frame, *f.label);
        }
        if (main.streamSound && main.streamFirstFrame == frame) {
            m_movie.frameSounds.push_back({frame, *main.streamSound});
        }
        for (const SoundStart& s : f.sounds) {
            // A start may instead be an order to stop its sound, which has no place in a list of
            // sounds that begin.
            if (!s.info.stop) {
                m_movie.frameSounds.push_back({frame, s.sound});
            }
        }
    }
}

} // namespace

std::optional<SwfMovie> SwfReader::read(std::span<const std::uint8_t> bytes,
                                        const SwfLimits& limits) {
    // Must outlive the parser's run: the body and the stream blocks collected from it point into
    // the container or the input. The sounds in the finished movie hold copies.
    auto container = SwfContainer::open(bytes, limits);
    if (!container) {
        return std::nullopt;
    }
    SwfMovie movie;
    movie.form = container->form;
    movie.version = container->version;
    movie.fileLength = container->fileLength;
    // The cap follows the size of the file as given, not as inflated. By default 1 MiB of input
    // allows 16 + 64 = 80 MiB of records, and from 7.75 MiB on the ceiling of 512 MiB applies.
    Budget content(limits.maxContentBytes(bytes.size()));
    Parser parser(movie, content, limits);
    if (!parser.run(container->body)) {
        return std::nullopt;
    }
    return movie;
}

} // namespace orvid::swf
