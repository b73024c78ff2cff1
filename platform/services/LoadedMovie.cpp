/*
 * Puts a decoded movie on the stage as a timeline clip: the clip holds the main timeline's
 * position, and a movie player holds what is on the frames. Frames shown by the clip go down to
 * the player, and the player's own jumps and stops come back to the clip through Impl. Each tick
 * advances the player, and painting renders its state into a cached picture. Pointer events are
 * turned from stage points into twips first. Drawing, hit testing and pointer mapping share one
 * fitted box, so what is seen and what is pressed agree.
 */
#include "platform/services/LoadedMovie.h"

#include "platform/movie/MoviePlayer.h"
#include "platform/movie/MovieRenderer.h"
#include "platform/timeline/Stage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvid {

namespace {

// The largest picture drawn for a movie; a larger shown box gets this one scaled up.
constexpr double kMaxPicturePixels = 4096.0 * 4096.0;

// Numbers start at 1 and do not repeat, so that each movie's screen-wide listeners have a key of
// their own and one movie leaving does not take off another's. The counter is a plain integer:
// movies must not be made on two threads at once.
std::uint64_t nextListenerSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

/// A sound start record of the movie as the mixer's options.
SoundPlayOptions playOptions(const swf::SoundInfo& info) {
    SoundPlayOptions o;
    o.stop = info.stop;
    o.noMultiple = info.noMultiple;
    o.loops = info.loops;
    o.inPoint = info.inPoint.value_or(0);
    o.outPoint = info.outPoint;
    // Levels are scaled so that 32768 becomes 1.0 and 16384 becomes 0.5.
    for (const auto& p : info.envelope) {
        o.envelope.push_back({p.position, p.leftLevel / 32768.0, p.rightLevel / 32768.0});
    }
    // Stable, so that points at the same position keep the movie's order.
    std::stable_sort(o.envelope.begin(), o.envelope.end(),
                     [](const auto& a, const auto& b) { return a.position < b.position; });
    return o;
}

} // namespace

// The renderer is built from the player, so it must stay declared after it. The player's hooks and
// main control point back at this object, which therefore must not move.
struct LoadedMovie::Impl final : movie::MainTimelineControl {
    LoadedMovie& owner;
    swf::SwfRect stage;
    std::vector<Sound> sounds;
    movie::MoviePlayer player;
    movie::MovieRenderer renderer;
    mutable Image picture;
    mutable std::uint64_t drawnRevision = 0;
    std::string listenerKey;

    Impl(LoadedMovie& o, MovieParts& parts)
        : owner(o), stage(parts.stage), sounds(std::move(parts.sounds)),
          player(std::move(parts.content), parts.bitmapBytes,
                 movie::MoviePlayer::Hooks{[this](const swf::SoundStart& s) { startSound(s); },
                                           [this] { stopSounds(); }}),
          renderer(player, parts.stage,
                   swf::Rgba{parts.background.r, parts.background.g, parts.background.b, 255}),
          listenerKey("LoadedMovie.pointer#" + std::to_string(nextListenerSerial())) {
        player.setMainControl(this);
    }

    void gotoFrame(int frame, bool play) override {
        if (play) {
            owner.gotoAndPlay(frame);
        } else {
            owner.gotoAndStop(frame);
        }
    }
    void setPlaying(bool playing) override {
        if (playing) {
            owner.play();
        } else {
            owner.halt();
        }
    }
    [[nodiscard]] bool isPlaying() const override { return owner.isPlaying(); }

    // Starts and stop requests wait, in their order, for the end of the entry point that
    // entered the frame; a sound that did not decode plays nothing.
    void startSound(const swf::SoundStart& s) {
        Stage* home = owner.home();
        // A sound is dropped when the movie is off the stage, when its number is past the table or
        // when its entry is null or without samples.
        if (!home || s.sound >= sounds.size() || !sounds[s.sound] ||
            sounds[s.sound]->samples.empty()) {
            return;
        }
        // shared_from_this() needs the movie to be owned by a shared_ptr already, which is not yet
        // so while its constructor runs.
        home->queueSound(sounds[s.sound], owner.shared_from_this(), playOptions(s.info));
    }

    void stopSounds() {
        // Goes straight to the mixer, not through the stage's queue as starts do.
        if (Stage* home = owner.home(); home && home->services().mixer) {
            home->services().mixer->stopAll();
        }
    }

    // Gives the player the stage's tick count; called before each tick, pointer event or main
    // frame handed to it. Off the stage the player keeps the last time it was given.
    void syncTime() {
        if (Stage* home = owner.home()) {
            player.setNow(home->tickCount());
        }
    }

    /// A stage point in the movie's own space (twips).
    [[nodiscard]] std::pair<double, double> toMovie(double x, double y) const {
        // With a stage 8000 twips wide from 0, shown 200 wide at x 100, the point 150 gives 50 *
        // 8000 / 200 = 2000. A point outside the box maps outside the stage, and the tiny lower
        // bound keeps an empty box from dividing by zero.
        const Rect box = owner.shownBox();
        const double w = std::max(1.0, double(stage.xMax) - stage.xMin);
        const double h = std::max(1.0, double(stage.yMax) - stage.yMin);
        return {stage.xMin + (x - box.x) * w / std::max(box.w, 1e-9),
                stage.yMin + (y - box.y) * h / std::max(box.h, 1e-9)};
    }
};

LoadedMovie::LoadedMovie(MovieParts parts)
    : TimelineClip(parts.frames), m_stageWidth(std::max(1.0, parts.stage.widthPx())),
      m_stageHeight(std::max(1.0, parts.stage.heightPx())), m_background(parts.background) {
    for (auto& [frame, label] : parts.labels) {
        addLabel(std::move(label), frame);
    }
    setSize(m_stageWidth, m_stageHeight);
    // Moves the sounds and the content out of the parts, so whatever else is needed from those
    // must be read before. The listeners below use m_impl and come after it.
    m_impl = std::make_unique<Impl>(*this, parts);
    // The sprites move on the application's tick whether the main timeline plays or not.
    on(EventType::AddedToStage, "LoadedMovie.placed", [this](const Event&) { followHolder(); });
    on(EventType::EnterFrame, "LoadedMovie.tick", [this](const Event&) {
        followHolder();
        // Taken before the tick, so that the comparison below sees what the tick changed.
        const auto shown = m_impl->player.revision();
        m_impl->syncTime();
        m_impl->player.tick();
        // The sprites' frames are the movie's own: the stage hears of them only from here.
        if (m_impl->player.revision() != shown) {
            invalidate();
        }
    });
    // A movie without buttons takes no pointer listeners at all.
    if (m_impl->player.hasButtons()) {
        setInteractive(true);
        auto move = [this](bool inside) {
            return [this, inside](const Event& e) {
                auto [x, y] = m_impl->toMovie(e.stageX, e.stageY);
                m_impl->syncTime();
                m_impl->player.pointerMove(x, y, inside);
            };
        };
        on(EventType::RollOver, "LoadedMovie.over", move(true));
        on(EventType::RollOut, "LoadedMovie.out", move(false));
        on(EventType::AddedToStage, "LoadedMovie.joined",
           [this](const Event&) { listenToTheScreen(true); });
        on(EventType::RemovedFromStage, "LoadedMovie.left",
           [this](const Event&) { listenToTheScreen(false); });
        on(EventType::Press, "LoadedMovie.press", [this](const Event& e) {
            if (e.target == this) {
                auto [x, y] = m_impl->toMovie(e.stageX, e.stageY);
                m_impl->syncTime();
                m_impl->player.pointerDown(x, y);
            }
        });
    }
}

// Defaulted here, where Impl is complete, as its deletion requires.
LoadedMovie::~LoadedMovie() = default;

void LoadedMovie::followHolder() {
    // The movie's own box is where it is drawn, so that its place and size read true.
    const DisplayObject* holder = parent();
    if (!holder) {
        return;
    }
    const Rect box = shownBox();
    const Rect origin = holder->globalBounds();
    // Position is relative to the holder: a box at (100, 150) in a holder at (100, 50) gives (0,
    // 100).
    setPosition(box.x - origin.x, box.y - origin.y);
    setSize(box.w, box.h);
}

void LoadedMovie::listenToTheScreen(bool listen) {
    Stage* stage = home();
    if (!stage) {
        return;
    }
    const std::string& key = m_impl->listenerKey;
    if (!listen) {
        stage->offSurface(EventType::PointerMove, key);
        stage->offSurface(EventType::Release, key);
        return;
    }
    // Moves within the movie and releases anywhere reach the screen-wide listeners only.
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    // The listeners hold the movie weakly, so they neither keep it alive nor call into one that is
    // gone. The key is captured by reference only for the registration, within this call.
    auto surface = [stage, weak, &key](EventType type, auto fn) {
        stage->onSurface(type, key, [weak, fn](const Event& e) {
            if (auto self = std::static_pointer_cast<LoadedMovie>(weak.lock())) {
                fn(*self, e);
            }
        });
    };
    surface(EventType::PointerMove, [stage](LoadedMovie& m, const Event& e) {
        // Inside means that the stage's hit test yields this very movie, not merely that the point
        // lies in its box.
        const bool inside = stage->hitTest(e.stageX, e.stageY).get() == &m;
        auto [x, y] = m.m_impl->toMovie(e.stageX, e.stageY);
        m.m_impl->syncTime();
        m.m_impl->player.pointerMove(x, y, inside);
    });
    // A release elsewhere is passed on too, marked as outside, so that the player learns that the
    // press has ended.
    surface(EventType::Release, [](LoadedMovie& m, const Event& e) {
        auto [x, y] = m.m_impl->toMovie(e.stageX, e.stageY);
        m.m_impl->syncTime();
        m.m_impl->player.pointerUp(x, y, e.target == &m);
    });
}

void LoadedMovie::frameShown(int frame) {
    m_impl->syncTime();
    m_impl->player.showMainFrame(frame);
}

DisplayObject::Values LoadedMovie::values() const {
    // Room for "#", six hex digits and the closing null.
    char background[8];
    std::snprintf(background, sizeof background, "#%02x%02x%02x", m_background.r, m_background.g,
                  m_background.b);
    auto number = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.10g", v);
        return std::string(buf);
    };
    return {{"frame", std::to_string(currentFrame())},
            {"totalFrames", std::to_string(totalFrames())},
            {"label", currentLabel()},
            {"stageWidth", number(m_stageWidth)},
            {"stageHeight", number(m_stageHeight)},
            {"background", background}};
}

Rect LoadedMovie::fitted(const Rect& area) const {
    if (area.empty()) {
        return {area.x, area.y, m_stageWidth, m_stageHeight};
    }
    // Letterboxed: the spare width or height is shared equally on both sides.
    const double scale = std::min(area.w / m_stageWidth, area.h / m_stageHeight);
    // A 200 by 100 movie in a 400 by 400 area at (100, 50) has scale min(2, 4) = 2, so it is 400
    // by 200 at (100, 150).
    const double w = m_stageWidth * scale;
    const double h = m_stageHeight * scale;
    return {area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h};
}

Rect LoadedMovie::shownBox() const {
    // A loader with a box of its own gets the movie scaled into it; one without shows the
    // movie at its own size.
    const DisplayObject* holder = parent();
    return fitted(holder ? holder->globalBounds() : globalBounds());
}

void LoadedMovie::paint(Painter& painter, const Rect& /*bounds*/) const {
    const Rect box = shownBox();
    painter.fillRect(box, m_background);
    // Drawn at the size at which the window shows it, so that vectors stay sharp when the
    // stage is scaled up.
    const double scale = std::clamp(painter.pixelScale(), 0.25, 8.0);
    double w = std::max(1.0, std::round(box.w * scale));
    double h = std::max(1.0, std::round(box.h * scale));
    if (w * h > kMaxPicturePixels) {
        // The square root spreads the cut over both sides and keeps the proportions: 8192 by 4096
        // is twice the limit, so both shrink by 0.7071 to 5792 by 2896. Rounding down keeps the
        // product within the limit.
        const double shrink = std::sqrt(kMaxPicturePixels / (w * h));
        w = std::max(1.0, std::floor(w * shrink));
        h = std::max(1.0, std::floor(h * shrink));
    }
    Image& picture = m_impl->picture;
    const auto revision = m_impl->player.revision();
    // Rendered again only when the player's state or the picture's size in pixels has changed;
    // otherwise the kept picture is drawn once more.
    if (revision != m_impl->drawnRevision || picture.width != int(w) || picture.height != int(h)) {
        m_impl->renderer.render(picture, int(w), int(h));
        m_impl->drawnRevision = revision;
    }
    painter.image(box, picture);
}

// Only the buttons count as hit; a point on the rest of the picture does not.
bool LoadedMovie::hits(double x, double y, const Rect& /*box*/) const {
    if (!shownBox().contains(x, y)) {
        return false;
    }
    auto [mx, my] = m_impl->toMovie(x, y);
    return m_impl->player.hitsButton(mx, my);
}

Rect LoadedMovie::pressedBox(const Rect& box) const {
    const auto pressed = m_impl->player.pressedButtonBounds();
    if (!pressed) {
        return box;
    }
    const Rect shown = shownBox();
    const swf::SwfRect& s = m_impl->stage;
    // The reverse of toMovie(): with 8000 twips shown 200 wide at x 100, the factor is 0.025, and
    // a button from 2000 to 4000 lies at x 150, 50 wide.
    const double sx = shown.w / std::max(1.0, double(s.xMax) - s.xMin);
    const double sy = shown.h / std::max(1.0, double(s.yMax) - s.yMin);
    return {shown.x + (pressed->xMin - s.xMin) * sx, shown.y + (pressed->yMin - s.yMin) * sy,
            (double(pressed->xMax) - pressed->xMin) * sx,
            (double(pressed->yMax) - pressed->yMin) * sy};
}

movie::MoviePlayer& LoadedMovie::player() {
    return m_impl->player;
}

} // namespace orvid
