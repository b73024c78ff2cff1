#pragma once

#include "platform/timeline/Painter.h"

#include <optional>
#include <string>
#include <vector>

namespace orvid::test {

/// A painter that keeps every drawing call with its colours and the clip in force, so that a
/// test can ask what colour lies under a point and which texts were drawn where.
class PaintRecorder final : public Painter {
public:
    enum class Shape { Rect, Ellipse, Ring, Line };
    struct Fill {
        Shape shape = Shape::Rect;
        Rect box{}; ///< the bounds of the shape
        Color colour{};
        double radius = 0; ///< corner radius (Rect, Ring), line or ring width (Line, Ring)
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::optional<Rect> clip{};
        [[nodiscard]] bool covers(double x, double y) const;
    };
    struct Text {
        Rect box; ///< the box the text was laid out in
        std::string text;
        double size;
        Color colour;
        TextAlign align;
        bool bold;
        std::optional<Rect> clip;
        std::size_t fillsBefore; ///< how many fills were drawn before it
    };
    struct Picture {
        Rect box; ///< where the image was drawn
        const Image* image;
    };

    /// `page` is the colour the window clears to before drawing.
    explicit PaintRecorder(Color page = Color::rgb(0xFFFFFF)) : m_page(page) {}

    void fillRect(const Rect& r, Color c, double radius = 0) override;
    void strokeRect(const Rect& r, Color c, double width = 2, double radius = 0) override;
    void fillEllipse(const Rect& r, Color c) override;
    void line(double x1, double y1, double x2, double y2, Color c, double width = 2) override;
    void text(const Rect& r, std::string_view text, double size, Color c,
              TextAlign align = TextAlign::Center, bool bold = false) override;
    void pushClip(const Rect& r) override;
    void popClip() override;
    void image(const Rect& r, const Image& image) override { m_images.push_back({r, &image}); }
    [[nodiscard]] double pixelScale() const override { return m_pixelScale; }

    /// Paints as if the window showed each stage unit at `scale` pixels.
    void setPixelScale(double scale) { m_pixelScale = scale; }
    [[nodiscard]] const std::vector<Fill>& fills() const { return m_fills; }
    [[nodiscard]] const std::vector<Text>& texts() const { return m_texts; }
    [[nodiscard]] const std::vector<Picture>& images() const { return m_images; }
    /// The colour at a point after the first `fills` fills, blended over the page.
    [[nodiscard]] Color colourAt(double x, double y, std::size_t fills) const;

private:
    void add(Fill f);

    Color m_page;
    std::vector<Rect> m_clips;
    std::vector<Fill> m_fills;
    std::vector<Text> m_texts;
    std::vector<Picture> m_images;
    double m_pixelScale = 1;
};

/// The contrast ratio of two opaque colours after the web's accessibility guidelines (1 to 21).
[[nodiscard]] double contrastRatio(Color a, Color b);
/// `top` blended over the opaque `under` by its alpha.
[[nodiscard]] Color blend(Color top, Color under);

} // namespace orvid::test
