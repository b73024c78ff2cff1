#pragma once

#include "platform/timeline/Painter.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvid {

/// Draws with an SDL renderer in the stage's logical coordinates: shapes as triangles,
/// text with SDL2_ttf and the DejaVu fonts, clipping by the renderer's clip rectangle.
class SdlPainter final : public Painter {
public:
    /// Text uses the fonts of `fontDir` (DejaVuSans.ttf, DejaVuSans-Bold.ttf); without them
    /// text is left out and everything else is drawn.
    explicit SdlPainter(SDL_Renderer* renderer, std::string fontDir = defaultFontDir());
    ~SdlPainter() override;
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    /// The folder of the fonts this program was built with.
    [[nodiscard]] static std::string defaultFontDir();

    /// Starts a frame: clears the whole target to `letterbox` and the logical area to
    /// `background`, resets the clip and forgets texts and pictures not drawn in the last
    /// frame.
    void beginFrame(Color background, Color letterbox = Color{0, 0, 0, 255});
    /// Whether the regular font opened.
    [[nodiscard]] bool hasFonts();

    void fillRect(const Rect& r, Color c, double radius = 0) override;
    void strokeRect(const Rect& r, Color c, double width = 2, double radius = 0) override;
    void fillEllipse(const Rect& r, Color c) override;
    void line(double x1, double y1, double x2, double y2, Color c, double width = 2) override;
    void text(const Rect& r, std::string_view text, double size, Color c,
              TextAlign align = TextAlign::Center, bool bold = false) override;
    void pushClip(const Rect& r) override;
    void popClip() override;
    /// Draws the picture as a texture scaled into `r` with linear filtering. The texture is
    /// kept by the image's address and uploaded again only when its generation or size
    /// changed; one not drawn in a frame is let go at the next.
    void image(const Rect& r, const Image& image) override;
    /// The renderer's scale from the stage's logical size to the window's pixels.
    [[nodiscard]] double pixelScale() const override;
    /// How many pictures are kept as textures now.
    [[nodiscard]] std::size_t keptImages() const { return m_images.size(); }

private:
    struct Point {
        float x, y;
    };
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool used = true;
    };
    struct CachedImage {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t generation = 0;
        bool used = true;
    };
    [[nodiscard]] TTF_Font* font(int size, bool bold);
    [[nodiscard]] bool upload(CachedImage& cached, const Image& image);
    void setColor(Color c);
    void fillPolygon(const std::vector<Point>& points, Color c);
    void applyClip();
    [[nodiscard]] static std::vector<Point> roundedOutline(const Rect& r, double radius,
                                                           int segments);

    SDL_Renderer* m_renderer;
    std::string m_fontDir;
    bool m_ttfInit = false;
    std::map<std::pair<int, bool>, TTF_Font*> m_fonts;
    std::unordered_map<std::string, CachedText> m_texts;
    std::unordered_map<const Image*, CachedImage> m_images;
    std::vector<std::uint32_t> m_straight; // an upload's pixels with straight alpha
    std::vector<Rect> m_clips;
};

} // namespace orvid
