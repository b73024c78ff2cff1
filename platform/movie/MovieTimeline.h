#pragma once

#include "platform/movie/VideoDecoder.h"
#include "platform/swf/SwfCharacters.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace orvid::movie {

struct MovieTimeline;

/// Where a button stands with the pointer.
enum class ButtonState { Idle, OverUp, OverDown, OutDown };

/// What a display-list record says of a depth.
struct Placement {
    std::uint16_t characterId = 0;
    swf::Matrix matrix;
    swf::ColorTransform colorTransform;
    std::uint16_t ratio = 0;
    std::string name;
    std::uint16_t clipDepth = 0;
    swf::BlendMode blendMode = swf::BlendMode::Normal;
    /// The record that put the character there: the frame of its place or replace (a button
    /// record's index in a button). An object made by another record is another object.
    int origin = 0;
    friend bool operator==(const Placement&, const Placement&) = default;
};

/// One object of a display list: its placement and, for sprites and buttons, its own timeline.
struct PlacedObject : Placement {
    std::shared_ptr<MovieTimeline> timeline;
    /// A video stream's decoder, one per placed instance.
    std::unique_ptr<VideoDecoder> video;
};

/// One instance of a timeline: the movie's main timeline, a sprite's, or a button's current
/// state (no frames of its own). Held by the display list that holds the object; its parent is
/// cleared when it leaves it.
struct MovieTimeline : std::enable_shared_from_this<MovieTimeline> {
    MovieTimeline() = default;
    MovieTimeline(const MovieTimeline&) = delete;
    MovieTimeline& operator=(const MovieTimeline&) = delete;
    ~MovieTimeline() {
        for (auto& [depth, object] : objects) {
            if (object.timeline) {
                object.timeline->parent = nullptr;
            }
        }
        if (liveCount) {
            --*liveCount;
        }
    }

    /// The frames (null for a button).
    const swf::SwfTimeline* definition = nullptr;
    /// The button whose state this is (null for timelines with frames).
    const swf::ButtonCharacter* button = nullptr;
    std::uint16_t characterId = 0; // 0 for the main timeline
    MovieTimeline* parent = nullptr;
    int frame = 0; // the frame shown, from 1 (0 before the first)
    bool playing = true;
    ButtonState buttonState = ButtonState::Idle;
    int nesting = 0;
    /// The tick during which the instance was made: it is not advanced in that tick.
    std::uint64_t born = 0;
    std::map<std::uint16_t, PlacedObject> objects; // by depth, drawn from the lowest
    /// The player's count of instances alive, which this one is part of.
    std::shared_ptr<std::size_t> liveCount;

    [[nodiscard]] int totalFrames() const {
        return definition && !definition->frames.empty()
                   ? static_cast<int>(definition->frames.size())
                   : 1;
    }
};

} // namespace orvid::movie
