#pragma once

#include "platform/timeline/Image.h"
#include "platform/timeline/Painter.h"

#include <string>
#include <vector>

using cairo_t = struct _cairo;
using cairo_surface_t = struct _cairo_surface;

namespace orvid::movie {

/// Draws with Cairo into an image whose pixels are stage coordinates (one pixel a unit):
/// shapes anti-aliased, text in the DejaVu fonts laid out and wrapped as the window lays it
/// out, clips rounded out to whole pixels as the window rounds them.
class CairoPainter final : public Painter {
public:
    /// Draws into `target`, which must keep its size while the painter lives. Text uses the
    /// fonts of `fontDir` (DejaVuSans.ttf, DejaVuSans-Bold.ttf); without them text is left
    /// out and everything else is drawn.
    explicit CairoPainter(Image& target, std::string fontDir = defaultFontDir());
    /// Finishes the drawing and marks the target's pixels as changed.
    ~CairoPainter() override;
    CairoPainter(const CairoPainter&) = delete;
    CairoPainter& operator=(const CairoPainter&) = delete;

    /// The folder of the fonts this program was built with.
    [[nodiscard]] static std::string defaultFontDir();

    /// Fills the whole target with `c` (replacing what was there) and drops every clip.
    void clear(Color c);
    /// Whether the regular font opened.
    [[nodiscard]] bool hasFonts() const;

    void fillRect(const Rect& r, Color c, double radius = 0) override;
    void strokeRect(const Rect& r, Color c, double width = 2, double radius = 0) override;
    void fillEllipse(const Rect& r, Color c) override;
    void line(double x1, double y1, double x2, double y2, Color c, double width = 2) override;
    void text(const Rect& r, std::string_view text, double size, Color c,
              TextAlign align = TextAlign::Center, bool bold = false) override;
    void pushClip(const Rect& r) override;
    void popClip() override;
    void image(const Rect& r, const Image& image) override;

private:
    void setColor(Color c);
    void roundedRect(const Rect& r, double radius);
    /// Sets the font for `size` and `bold`; false when it is missing.
    bool useFont(int size, bool bold);
    [[nodiscard]] double advance(const std::string& s);
    [[nodiscard]] std::vector<std::string> wrap(std::string_view text, double width);

    Image& m_target;
    std::string m_fontDir;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    int m_clips = 0;
};

} // namespace orvid::movie
