#pragma once

#include "platform/timeline/DisplayObject.h"
#include "platform/timeline/Stage.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace orvid {

enum class ScrollDirection { Vertical, Horizontal, Both };

/// Shows one content clip, a sibling in the same parent, only inside its own rectangle and
/// scrolls it by dragging: the content follows the finger tick by tick, runs on with momentum
/// after the release, follows an over-pull past either end with elastic resistance and springs
/// back. A thin bar at the right edge (bottom edge for horizontal scrolling) shows while the
/// content moves and then fades out. The area takes no pointer input itself: it hears presses
/// on the display surface, so a tap on a control in the content reaches that control.
class TouchScrollArea : public DisplayObject {
public:
    /// Dragging this far (in pixels) turns a press into a scroll; a shorter wobble stays a tap.
    static constexpr double dragThreshold = 10;
    /// Momentum and spring-back advance in steps of this many milliseconds.
    static constexpr std::int64_t stepMs = 16;

    TouchScrollArea() = default;
    /// An area whose window is `window` in its parent's coordinates.
    explicit TouchScrollArea(const Rect& window) { setBounds(window); }

    [[nodiscard]] std::string kind() const override { return "TouchScrollArea"; }
    [[nodiscard]] Values values() const override;

    /// Scrolls `content`, which must be a child of this area's parent, from where it stands now
    /// (its top resting position); masks it to this area's rectangle and hears every press on
    /// the display surface while the area stands on the stage. A content of another parent is
    /// ignored.
    void configure(const DisplayObject::Ptr& content,
                   ScrollDirection direction = ScrollDirection::Vertical);

    /// The content scrolled, or null before configure (or once it is gone).
    [[nodiscard]] DisplayObject::Ptr content() const { return m_content.lock(); }
    [[nodiscard]] ScrollDirection direction() const { return m_direction; }
    /// How far the content stands from its top resting position (negative: scrolled up/left).
    [[nodiscard]] double scrollX() const { return m_x.offset; }
    [[nodiscard]] double scrollY() const { return m_y.offset; }
    /// Whether a finger is dragging the content now.
    [[nodiscard]] bool dragging() const { return m_dragging; }
    /// Whether the content moves: dragged, running on with momentum or springing back.
    [[nodiscard]] bool moving() const { return m_dragging || m_motionTimer != 0; }
    /// The scroll bar's opacity, from 1 (shown) to 0 (faded out).
    [[nodiscard]] double barOpacity() const { return m_barOpacity; }

    void paint(Painter& painter, const Rect& bounds) const override;

private:
    struct Axis {
        bool enabled = false;
        double rest = 0;         ///< the content's position when configured
        double offset = 0;       ///< content position minus rest, as shown
        double velocity = 0;     ///< pixels per step while running on
        double pressOffset = 0;  ///< offset at the press, without the elastic resistance
        double pressPointer = 0; ///< pointer coordinate at the press
        double window = 0;       ///< the rectangle's length on this axis
        double extent = 0;       ///< the content's length on this axis

        [[nodiscard]] double end() const { return std::min(0.0, window - extent); }
        [[nodiscard]] double overPull() const;
        void follow(double pointer);
        bool step();
    };
    struct Sample {
        std::int64_t ms;
        double x, y;
    };

    void onPress(const Event& e);
    void onPointerMove(const Event& e);
    void onRelease(const Event& e);
    void onEnterFrame();
    /// Registers (or removes) the area's listeners on the display surface.
    void listen(bool on);
    void applyPointer(double px, double py);
    void place();
    void measure();
    void startMotion();
    void motionStep();
    void stopMotion();
    void showBar();
    void fadeBarLater();
    void beginFade();
    void fadeStep();
    void cancelTimer(Stage::TimerId& id);
    void forgetTimer(Stage::TimerId id);
    [[nodiscard]] bool shown() const;
    /// An interval or timeout that reaches this area only while it is on the stage.
    Stage::TimerId every(std::int64_t ms, void (TouchScrollArea::*fn)(), bool repeat);

    std::weak_ptr<DisplayObject> m_content;
    ScrollDirection m_direction = ScrollDirection::Vertical;
    std::string m_key;
    Axis m_x, m_y;
    bool m_tracking = false;
    bool m_dragging = false;
    double m_pointerX = 0, m_pointerY = 0, m_pressX = 0, m_pressY = 0;
    bool m_pointerMoved = false;
    std::deque<Sample> m_samples;
    Stage::TimerId m_motionTimer = 0;
    Stage::TimerId m_fadeTimer = 0;
    double m_barOpacity = 0;
};

} // namespace orvid
