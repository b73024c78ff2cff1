#pragma once

#include "platform/movie/MovieLibrary.h"
#include "platform/movie/MovieTimeline.h"
#include "platform/swf/SwfCharacters.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace orvid::movie {

/// Holds the main timeline's frame and playing state when a clip of the engine shows the
/// movie: the player asks it to move, and it answers with MoviePlayer::showMainFrame.
class MainTimelineControl {
public:
    virtual ~MainTimelineControl() = default;
    /// Goes to the frame (clamped), playing on from it or halted there.
    virtual void gotoFrame(int frame, bool play) = 0;
    virtual void setPlaying(bool playing) = 0;
    [[nodiscard]] virtual bool isPlaying() const = 0;
};

/// Plays a movie's timelines: a display list per timeline instance built frame by frame from
/// the display-list records, sprites as nested instances with their own frames, buttons that
/// answer the pointer, and the timeline actions of the older script model (none for movies of
/// the newer one). Sounds that entered frames start are reported, not played.
class MoviePlayer {
public:
    struct Hooks {
        /// A sound start of an entered frame (any timeline) or of a button transition.
        std::function<void(const swf::SoundStart&)> sound;
        /// The action that stops all sounds.
        std::function<void()> stopSounds;
    };

    MoviePlayer(std::shared_ptr<const swf::SwfContent> content, std::size_t bitmapBytes,
                Hooks hooks = {}, BitmapSource bitmaps = decodeBitmap);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    /// Hands the main timeline's frame and playing state to `control` (null: the player keeps
    /// them itself and advances the main timeline in tick()).
    void setMainControl(MainTimelineControl* control) { m_control = control; }
    /// The application's tick count now: what is made during tick N is not advanced in it.
    void setNow(std::uint64_t tick) { m_now = tick; }

    /// Enters frame 1 of the main timeline when nothing holds it (a held one is shown by its
    /// holder through showMainFrame).
    void start();
    /// Shows a frame of the main timeline (from its holder): the display list becomes that
    /// frame's, its sounds are reported and its actions run.
    void showMainFrame(int frame);
    /// One tick: every playing timeline that was there before the tick moves one frame on
    /// (from its last frame to its first), parents first; then the actions they queued run.
    void tick();

    /// The pointer at a point of movie space (twips); `inside` is false when something else
    /// covers the movie there.
    void pointerMove(double x, double y, bool inside);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y, bool inside);
    /// The pointer left (a touch ended).
    void pointerGone();
    /// Whether a button's hit area lies at a point of movie space.
    [[nodiscard]] bool hitsButton(double x, double y);
    /// Whether the movie has any buttons at all.
    [[nodiscard]] bool hasButtons() const;

    [[nodiscard]] const MovieTimeline& root() const { return *m_root; }
    [[nodiscard]] MovieLibrary& library() { return m_library; }
    /// Raised whenever what the frame shows may have changed.
    [[nodiscard]] std::uint64_t revision() const { return m_revision; }
    /// The timeline at a target path from `from` ("/a/b", "a/b", "..", "_root.a", ...), or null.
    [[nodiscard]] MovieTimeline* resolve(MovieTimeline& from, std::string_view path);

private:
    struct Queued {
        std::weak_ptr<MovieTimeline> timeline;
        const swf::ActionList* actions;
    };
    using Slots = std::map<std::uint16_t, Placement>;

    void enterFrame(MovieTimeline& t, int frame);
    void apply(Slots& slots, const swf::SwfFrame& frame, int number) const;
    void reconcile(MovieTimeline& t, const Slots& wanted);
    void makeRuntime(MovieTimeline& holder, PlacedObject& object);
    void queue(MovieTimeline& t, const swf::ActionList& actions);
    void runActions();
    void run(MovieTimeline& holder, const swf::ActionList& actions);
    void gotoFrame(MovieTimeline& t, long long frame, std::optional<bool> play);
    void setPlaying(MovieTimeline& t, bool playing);
    [[nodiscard]] bool playing(const MovieTimeline& t) const;
    [[nodiscard]] std::optional<int> frameOf(const MovieTimeline& t, std::string_view label) const;
    void gotoPushed(MovieTimeline& t, const swf::Action& a);
    void reportSounds(const MovieTimeline& t, int frame);

    [[nodiscard]] std::shared_ptr<MovieTimeline> buttonAt(double x, double y);
    void updateButtons();
    void moveButton(MovieTimeline& button, ButtonState to);
    void showButtonState(MovieTimeline& button);
    [[nodiscard]] bool attached(const MovieTimeline& t) const;

    MovieLibrary m_library;
    Hooks m_hooks;
    MainTimelineControl* m_control = nullptr;
    std::shared_ptr<MovieTimeline> m_root;
    std::uint64_t m_now = 0;
    std::uint64_t m_revision = 1;
    std::deque<Queued> m_queue;
    bool m_running = false;
    std::shared_ptr<std::size_t> m_live = std::make_shared<std::size_t>(0);
    std::map<std::uint16_t, bool> m_initDone;

    struct Pointer {
        double x = 0, y = 0;
        bool inside = false;
        bool down = false;
    } m_pointer;
    std::weak_ptr<MovieTimeline> m_over;
    std::weak_ptr<MovieTimeline> m_pressed;
};

} // namespace orvid::movie
