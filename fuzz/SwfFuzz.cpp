// Feeds arbitrary bytes to the movie reader: it must return or refuse, never crash, leak or
// trip a sanitizer, and what it returns must keep the promises the player relies on. What it
// keeps then goes through the player's sound and video decoders, and is played and drawn for a
// few frames with the pointer on it, which must not crash or trip a sanitizer either.
#include "platform/movie/MoviePlayer.h"
#include "platform/movie/MovieRenderer.h"
#include "platform/movie/SoundDecoder.h"
#include "platform/movie/VideoDecoder.h"
#include "platform/swf/SwfReader.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace orvid::swf;

void check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

void checkEdges(const std::vector<ShapeEdge>& edges, std::size_t fills, std::size_t lines) {
    for (const ShapeEdge& e : edges) {
        check(e.fill0 <= fills && e.fill1 <= fills && e.line <= lines);
    }
}

void checkTimeline(const SwfMovie& movie, const SwfTimeline& tl) {
    check(!tl.frames.empty());
    check(!tl.streamSound || *tl.streamSound < movie.sounds.size());
    for (const SwfFrame& f : tl.frames) {
        for (const SoundStart& s : f.sounds) {
            check(s.sound < movie.sounds.size());
        }
        for (const DisplayOp& op : f.ops) {
            if (op.kind == DisplayOpKind::Place || op.kind == DisplayOpKind::Replace) {
                check(movie.content.characters.contains(op.characterId));
            }
        }
    }
}

void checkContent(const SwfMovie& movie) {
    const SwfContent& c = movie.content;
    checkTimeline(movie, c.mainTimeline);
    check(static_cast<int>(c.mainTimeline.frames.size()) == movie.frames);
    for (const auto& [id, ch] : c.characters) {
        if (const auto* shape = std::get_if<Shape>(&ch)) {
            for (const ShapeStyleGroup& g : shape->groups) {
                checkEdges(g.edges, g.fills.size(), g.lines.size());
            }
        } else if (const auto* morph = std::get_if<MorphShape>(&ch)) {
            check(morph->startEdges.size() == morph->endEdges.size());
            check(morph->startFills.size() == morph->endFills.size());
            checkEdges(morph->startEdges, morph->startFills.size(), morph->startLines.size());
        } else if (const auto* sprite = std::get_if<Sprite>(&ch)) {
            checkTimeline(movie, sprite->timeline);
        } else if (const auto* text = std::get_if<StaticText>(&ch)) {
            for (const TextRecord& r : text->records) {
                const Font* font = std::get_if<Font>(&c.characters.at(r.fontId));
                check(font != nullptr);
                for (const TextGlyph& g : r.glyphs) {
                    check(g.index < font->glyphs.size());
                }
            }
        } else if (const auto* button = std::get_if<ButtonCharacter>(&ch)) {
            for (const ButtonRecord& r : button->records) {
                check(c.characters.contains(r.characterId));
            }
        }
    }
}

void playAndDraw(SwfMovie& movie) {
    const SwfRect stage = movie.stage;
    orvid::movie::MoviePlayer player(std::make_shared<const SwfContent>(std::move(movie.content)),
                                     4u << 20);
    player.start();
    orvid::movie::MovieRenderer renderer(player, stage, {255, 255, 255, 255});
    orvid::Image image;
    const double x = (double(stage.xMin) + stage.xMax) / 2;
    const double y = (double(stage.yMin) + stage.yMax) / 2;
    for (int i = 0; i < 3; ++i) {
        player.pointerMove(x, y, true);
        player.pointerDown(x, y);
        player.pointerUp(x + i * 100, y, i != 1);
        renderer.render(image, 48, 36);
        player.tick();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Smaller caps than the player's keep each run fast; the code paths are the same.
    SwfLimits limits;
    limits.fixedBytes = 1u << 20;
    auto movie = SwfReader::read({data, size}, limits);
    if (movie) {
        for (const auto& fs : movie->frameSounds) {
            check(fs.sound < movie->sounds.size() && fs.frame >= 1 && fs.frame <= movie->frames);
        }
        checkContent(*movie);
        orvid::movie::decodeSounds(*movie, limits.maxSoundBytes(size));
        for (const auto& [id, character] : movie->content.characters) {
            if (const auto* video = std::get_if<VideoStream>(&character)) {
                orvid::movie::VideoDecoder decoder(*video);
                for (int frame : {0, 1, 2, 0}) {
                    (void)decoder.frame(frame);
                }
            }
        }
        playAndDraw(*movie);
    }
    return 0;
}
