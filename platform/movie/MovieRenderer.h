#pragma once

#include "platform/movie/MoviePlayer.h"
#include "platform/swf/SwfCharacters.h"
#include "platform/timeline/Image.h"

#include <memory>

namespace orvid::movie {

/// Draws the frame that a MoviePlayer shows with Cairo, anti-aliased, at the size at which it
/// is shown: shapes as filled paths and strokes, gradients and bitmap fills as patterns, texts
/// from their glyphs (device texts in the application's own font), sprites and buttons with
/// their children, clip layers as clips, colour transforms and the blend modes Cairo offers.
/// Filters are not drawn.
class MovieRenderer {
public:
    MovieRenderer(MoviePlayer& player, swf::SwfRect stage, swf::Rgba background);
    ~MovieRenderer();
    MovieRenderer(const MovieRenderer&) = delete;
    MovieRenderer& operator=(const MovieRenderer&) = delete;

    /// Makes `image` `width` x `height` pixels (at least 1 x 1) and draws the frame into it:
    /// the background colour, then the display list, with the movie's stage rectangle stretched
    /// over the whole image. Raises the image's generation.
    void render(Image& image, int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace orvid::movie
