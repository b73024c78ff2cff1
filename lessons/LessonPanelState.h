#pragma once

#include <string_view>

namespace orvid {

/// The states of a lesson download panel, as its frame, its button, its busy indicator and
/// what it has running tell them.
enum class LessonPanelState {
    Idle,
    Probing,
    Showing,
    Downloading,
    Downloaded,
    Stalled,
    NoConnection
};

/// The state's name ("Idle", ...).
[[nodiscard]] constexpr std::string_view toString(LessonPanelState s) {
    switch (s) {
    case LessonPanelState::Idle:
        return "Idle";
    case LessonPanelState::Probing:
        return "Probing";
    case LessonPanelState::Showing:
        return "Showing";
    case LessonPanelState::Downloading:
        return "Downloading";
    case LessonPanelState::Downloaded:
        return "Downloaded";
    case LessonPanelState::Stalled:
        return "Stalled";
    case LessonPanelState::NoConnection:
        return "NoConnection";
    }
    return "?";
}

} // namespace orvid
