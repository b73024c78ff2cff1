#pragma once

#include "platform/timeline/Painter.h"
#include "presentation/ContentVersion.h"

namespace orvid {

/// The colour that marks a content version: blue for sound, green for sign. It never stands
/// alone: the version's icon and name go with it.
[[nodiscard]] Color versionColour(ContentVersion version);
/// A loudspeaker with `waves` sound waves (0 to 3), fitted into `box`.
void drawSpeakerIcon(Painter& painter, const Rect& box, Color ink, Color paper, int waves = 2);
/// An open hand, fitted into `box`; `spread` (0 to 1) fans the fingers out.
void drawHandIcon(Painter& painter, const Rect& box, Color ink, double spread = 0.5);
/// The icon of a content version.
void drawVersionIcon(Painter& painter, ContentVersion version, const Rect& box, Color ink,
                     Color paper, double emphasis = 0.5);

} // namespace orvid
