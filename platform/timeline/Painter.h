#pragma once

#include "platform/timeline/Geometry.h"
#include "platform/timeline/Image.h"

#include <string>
#include <string_view>

namespace orvid {

enum class TextAlign { Left, Center, Right };

/// What a display object draws with. Rectangles are in stage coordinates. The SDL back end
/// draws for real; the headless back end records or ignores.
class Painter {
public:
    virtual ~Painter() = default;
    virtual void fillRect(const Rect& r, Color c, double radius = 0) = 0;
    virtual void strokeRect(const Rect& r, Color c, double width = 2, double radius = 0) = 0;
    virtual void fillEllipse(const Rect& r, Color c) = 0;
    virtual void line(double x1, double y1, double x2, double y2, Color c, double width = 2) = 0;
    /// Text laid out in `r`, vertically centred; `size` is the font's pixel height.
    virtual void text(const Rect& r, std::string_view text, double size, Color c,
                      TextAlign align = TextAlign::Center, bool bold = false) = 0;
    /// Limits further drawing to `r` (intersected with the clip in force) until popClip().
    virtual void pushClip(const Rect& r) = 0;
    virtual void popClip() = 0;
    /// Device pixels per stage unit where this painter draws, so that a picture can be made at
    /// the size at which it is seen (a window larger than the stage scales everything up).
    [[nodiscard]] virtual double pixelScale() const { return 1; }
    /// Draws `image` scaled into `r`. A painter that keeps uploaded copies keys them by the
    /// image's address and generation. Painters that show no pictures ignore it.
    virtual void image(const Rect& r, const Image& image) {
        (void)r;
        (void)image;
    }
};

/// The default look of a display object: a filled, optionally outlined box with a text.
struct Look {
    Color fill{0, 0, 0, 0};
    Color stroke{0, 0, 0, 0};
    double strokeWidth = 2;
    double radius = 0;
    bool ellipse = false;
    std::string text;
    double textSize = 22;
    Color textColor = Color::rgb(0x202020);
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

} // namespace orvid
