#pragma once

#include "platform/swf/SwfCharacters.h"
#include "platform/timeline/Geometry.h"
#include "platform/timeline/Image.h"
#include "platform/timeline/Sound.h"
#include "platform/timeline/TimelineClip.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvid {

namespace movie {
class MoviePlayer;
}

/// What a loaded movie is made of, as its reader left it.
struct MovieParts {
    /// The main timeline's frames and labels.
    int frames = 1;
    std::vector<std::pair<int, std::string>> labels;
    swf::SwfRect stage;
    Color background = Color::rgb(0xFFFFFF);
    std::shared_ptr<const swf::SwfContent> content;
    /// The decoded sounds, by the index that sound starts give.
    std::vector<Sound> sounds;
    /// How many bytes its decoded bitmaps may take.
    std::size_t bitmapBytes = 0;
};

/// A movie read from a file, shown as a timeline clip: its main timeline is the clip's frames
/// and labels, and what each frame shows is drawn through the movie renderer, fitted into its
/// loader's box at the size it is shown there. The movie's sprites advance on the same tick,
/// its buttons answer the pointer, its timeline actions run and its frames' sounds start.
class LoadedMovie final : public TimelineClip {
public:
    explicit LoadedMovie(MovieParts parts);
    ~LoadedMovie() override;

    [[nodiscard]] std::string kind() const override { return "LoadedMovie"; }
    [[nodiscard]] Values values() const override;
    [[nodiscard]] double stageWidth() const { return m_stageWidth; }
    [[nodiscard]] double stageHeight() const { return m_stageHeight; }
    [[nodiscard]] Color background() const { return m_background; }
    /// The movie's stage rectangle fitted into `area`, keeping its proportions, centred in it.
    [[nodiscard]] Rect fitted(const Rect& area) const;
    /// Where the movie is shown, in stage coordinates: fitted into its holder's box, or at its
    /// own size without a holder.
    [[nodiscard]] Rect shownBox() const;
    /// Paints the background over the shown box and the frame's picture on it, drawn anew
    /// only when the frame's picture or the shown size changed.
    void paint(Painter& painter, const Rect& bounds) const override;
    /// A point hits the movie only where one of its buttons can be pressed.
    [[nodiscard]] bool hits(double x, double y, const Rect& box) const override;

    /// A press on one of its buttons rings that button.
    [[nodiscard]] Rect pressedBox(const Rect& box) const override;

    /// The player of the movie's timelines.
    [[nodiscard]] movie::MoviePlayer& player();

protected:
    void frameShown(int frame) override;

private:
    /// Takes the shown box, within its holder, as its own place and size.
    void followHolder();
    /// Hears pointer moves and releases anywhere on the screen while the movie is on the stage.
    void listenToTheScreen(bool listen);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    double m_stageWidth;
    double m_stageHeight;
    Color m_background;
};

} // namespace orvid
