// Feeds arbitrary bytes to the movie reader, and what it reads to the player and the renderer
// for a few frames with the pointer on them: each must return or refuse, never crash, leak or
// trip a sanitizer.
#include "platform/movie/MoviePlayer.h"
#include "platform/movie/MovieRenderer.h"
#include "platform/swf/SwfReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Smaller caps than the player's keep each run fast; the code paths are the same.
    orvid::swf::SwfLimits limits;
    limits.fixedBytes = 1u << 20;
    auto movie = orvid::swf::SwfReader::read({data, size}, limits);
    if (movie) {
        for (const auto& fs : movie->frameSounds) {
            if (fs.sound >= movie->sounds.size() || fs.frame < 1 || fs.frame > movie->frames) {
                __builtin_trap();
            }
        }
        const orvid::swf::SwfRect stage = movie->stage;
        orvid::movie::MoviePlayer player(
            std::make_shared<const orvid::swf::SwfContent>(std::move(movie->content)), 4u << 20);
        player.start();
        orvid::movie::MovieRenderer renderer(player, stage, {255, 255, 255, 255});
        orvid::Image image;
        const double x = (double(stage.xMin) + stage.xMax) / 2,
                     y = (double(stage.yMin) + stage.yMax) / 2;
        for (int i = 0; i < 3; ++i) {
            player.pointerMove(x, y, true);
            player.pointerDown(x, y);
            player.pointerUp(x + i * 100, y, i != 1);
            renderer.render(image, 48, 36);
            player.tick();
        }
    }
    return 0;
}
