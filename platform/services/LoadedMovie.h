#pragma once

#include "platform/timeline/Geometry.h"
#include "platform/timeline/TimelineClip.h"

#include <string>

namespace orvid {

/// A movie read from a file, shown as a timeline clip of its frames, labels and sounds. Its
/// own drawings are not rendered: it paints its stage rectangle in its background colour with
/// the current frame and label, fitted into its loader's box.
class LoadedMovie final : public TimelineClip {
public:
    LoadedMovie(int totalFrames, double stageWidth, double stageHeight, Color background);

    [[nodiscard]] std::string kind() const override { return "LoadedMovie"; }
    [[nodiscard]] Values values() const override;
    [[nodiscard]] double stageWidth() const { return m_stageWidth; }
    [[nodiscard]] double stageHeight() const { return m_stageHeight; }
    [[nodiscard]] Color background() const { return m_background; }
    /// The movie's stage rectangle fitted into `area`, keeping its proportions.
    [[nodiscard]] Rect fitted(const Rect& area) const;
    void paint(Painter& painter, const Rect& bounds) const override;

private:
    double m_stageWidth;
    double m_stageHeight;
    Color m_background;
};

} // namespace orvid
