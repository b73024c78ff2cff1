/*
 * Runs a tree of timelines, each with its own display list, and turns ticks, pointer input and
 * script actions into frame changes. Entering a frame computes the wanted placements from the
 * records, reconciles the live objects with them, reports sounds and queues actions. Making a
 * sprite during that step enters its first frame in turn. Queued actions run only once the public
 * call has finished moving timelines or buttons, and what they trigger joins the same queue. With
 * a control set, moves of the main timeline go out to it and come back through `showMainFrame`.
 */
#include "platform/movie/MoviePlayer.h"

#include "platform/movie/MatrixMath.h"
#include "platform/swf/SwfMovie.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <vector>

namespace orvid::movie {

namespace {

// Bounds that keep a hostile movie from nesting or multiplying instances without end, and
// from looping go-tos for ever within one event. The nesting bound is the reader's, held here
// too for content that comes by other means.
const int kMaxNesting = swf::SwfLimits{}.maxNestedClips;
constexpr std::size_t kMaxInstances = 10000;
// Counts whole action lists taken from the queue, not single actions, and includes lists queued by
// other lists during the same run.
constexpr std::size_t kMaxActionListsPerRun = 2000;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // `tolower` is undefined for negative values other than EOF, and a plain char may
               // be negative for non-ASCII bytes, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Takes a long long so that callers can add or subtract one without overflow. Of 10 frames, 0
// becomes 1 and 99 becomes 10; a total of 0 still gives frame 1.
int clampFrame(long long frame, int total) {
    return static_cast<int>(std::clamp<long long>(frame, 1, std::max(1, total)));
}

struct Step {
    ButtonState to;
    std::uint16_t condition;
};

// The transitions the format names; a menu button also goes straight between idle and pressed.
std::optional<std::uint16_t> directCondition(ButtonState from, ButtonState to, bool menu) {
    using S = ButtonState;
    if (from == S::Idle && to == S::OverUp)
        return swf::IdleToOverUp;
    if (from == S::OverUp && to == S::Idle)
        return swf::OverUpToIdle;
    if (from == S::OverUp && to == S::OverDown)
        return swf::OverUpToOverDown;
    if (from == S::OverDown && to == S::OverUp)
        return swf::OverDownToOverUp;
    if (from == S::OverDown && to == S::OutDown)
        return swf::OverDownToOutDown;
    if (from == S::OutDown && to == S::OverDown)
        return swf::OutDownToOverDown;
    if (from == S::OutDown && to == S::Idle)
        return swf::OutDownToIdle;
    if (menu && from == S::Idle && to == S::OverDown)
        return swf::IdleToOverDown;
    if (menu && from == S::OverDown && to == S::Idle)
        return swf::OverDownToIdle;
    return std::nullopt;
}

// The shortest chain of named transitions between two states (a touch that presses a button it
// was not over passes through over-up first).
std::vector<Step> stepsBetween(ButtonState from, ButtonState to, bool menu) {
    // Breadth-first search, so the first path to reach a state is a shortest one. Idle to OutDown
    // goes through OverUp and OverDown for a plain button (three steps), but through OverDown
    // alone for a menu button (two). The state values index the arrays below, so they must stay
    // within 0 to 3.
    constexpr std::array all{ButtonState::Idle, ButtonState::OverUp, ButtonState::OverDown,
                             ButtonState::OutDown};
    std::array<std::optional<Step>, 4> via{};
    std::array<bool, 4> seen{};
    std::vector<ButtonState> frontier{from};
    seen[static_cast<int>(from)] = true;
    while (!frontier.empty() && !seen[static_cast<int>(to)]) {
        std::vector<ButtonState> next;
        for (ButtonState s : frontier) {
            for (ButtonState t : all) {
                auto c = directCondition(s, t, menu);
                if (c && !seen[static_cast<int>(t)]) {
                    seen[static_cast<int>(t)] = true;
                    via[static_cast<int>(t)] = Step{s, *c}; // `to` holds where it came from
                    next.push_back(t);
                }
            }
        }
        frontier = std::move(next);
    }
    std::vector<Step> steps;
    // Walks back from the goal along `via`, then reverses, so that each step names the state it
    // enters and the condition that leads there. Equal states give an empty list.
    for (ButtonState s = to; s != from && via[static_cast<int>(s)];) {
        const Step back = *via[static_cast<int>(s)];
        steps.push_back({s, back.condition});
        s = back.to;
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

bool contains(const swf::SwfRect& r, double x, double y) {
    return x >= r.xMin && x <= r.xMax && y >= r.yMin && y <= r.yMax;
}

} // namespace

MoviePlayer::MoviePlayer(std::shared_ptr<const swf::SwfContent> content, std::size_t bitmapBytes,
                         Hooks hooks, BitmapSource bitmaps)
    : m_library(std::move(content), bitmapBytes, std::move(bitmaps)), m_hooks(std::move(hooks)),
      m_root(std::make_shared<MovieTimeline>()) {
    // Points into content that the library owns, so it stays valid while the player lives. The
    // library puts empty content in place of null, so there is a main timeline to point at even
    // then.
    m_root->definition = &m_library.content().mainTimeline;
}

MoviePlayer::~MoviePlayer() = default;

void MoviePlayer::start() {
    // Frame 0 means that no frame has been entered yet, which makes a second call do nothing.
    if (!m_control && m_root->frame == 0) {
        enterFrame(*m_root, 1);
        runActions();
    }
}

void MoviePlayer::showMainFrame(int frame) {
    enterFrame(*m_root, frame);
    // When a running action caused this call through the control, `runActions` returns at once and
    // the outer run takes the new lists.
    runActions();
}

void MoviePlayer::tick() {
    // With a control set, the tick count comes from `setNow` instead and must not be raised here
    // as well.
    if (!m_control) {
        ++m_now;
    }
    // The tree is listed before anything moves, because entering a frame can add and remove
    // timelines. Weak pointers let removed ones die, and new ones are not in the list.
    std::vector<std::weak_ptr<MovieTimeline>> all;
    auto collect = [&all](auto& self, const std::shared_ptr<MovieTimeline>& t) -> void {
        all.push_back(t);
        for (auto& [depth, o] : t->objects) {
            if (o.timeline) {
                self(self, o.timeline);
            }
        }
    };
    collect(collect, m_root);
    for (const auto& weak : all) {
        auto t = weak.lock();
        if (!t || !t->definition || !attached(*t)) {
            continue;
        }
        const bool main = t == m_root;
        // A sprite made while `m_now` is 7 has `born` 7: it stays on its first frame during tick 7
        // and first moves in tick 8.
        if ((main && m_control) || (!main && t->born >= m_now) || !t->playing) {
            continue;
        }
        const int total = t->totalFrames();
        // A timeline of one frame has nowhere to go. With three frames the order is 1, 2, 3, 1,
        // and the step back to 1 rebuilds the list from its records.
        if (total > 1) {
            enterFrame(*t, t->frame >= total ? 1 : t->frame + 1);
        }
    }
    runActions();
}

bool MoviePlayer::attached(const MovieTimeline& t) const {
    // `reconcile` clears the parent of a timeline it removes, so the walk from there, or from
    // something still linked below it, ends short of the root.
    const MovieTimeline* top = &t;
    while (top->parent) {
        top = top->parent;
    }
    return top == m_root.get();
}

void MoviePlayer::enterFrame(MovieTimeline& t, int frame) {
    if (!t.definition) {
        return;
    }
    const auto& frames = t.definition->frames;
    frame = clampFrame(frame, t.totalFrames());
    // Entering the frame already shown does nothing: its sounds and actions are not repeated.
    if (frame == t.frame) {
        return;
    }
    // Going on builds on what stands; going back replays the records from frame 1. Objects
    // that the same record made stay the same objects either way.
    Slots wanted;
    int from = 1;
    if (t.frame != 0 && frame > t.frame) {
        for (const auto& [depth, o] : t.objects) {
            // Copies only the Placement part; the nested timeline and the video decoder stay with
            // the live object.
            wanted.emplace(depth, static_cast<const Placement&>(o));
        }
        from = t.frame + 1;
    }
    // From frame 5, going to 8 applies the records of 6, 7 and 8 to what stands; going to 3
    // applies 1, 2 and 3 to an empty list. A frame number beyond the stored frames adds nothing.
    for (int f = from; f <= frame; ++f) {
        if (static_cast<std::size_t>(f - 1) < frames.size()) {
            apply(wanted, frames[static_cast<std::size_t>(f - 1)], f);
        }
    }
    t.frame = frame;
    // Only the final list reaches the live objects, so a character placed and removed between the
    // two frames is never created. Likewise, sounds and actions below are those of the destination
    // frame alone, not of the frames passed over.
    reconcile(t, wanted);
    reportSounds(t, frame);
    if (static_cast<std::size_t>(frame - 1) < frames.size()) {
        for (const auto& list : frames[static_cast<std::size_t>(frame - 1)].actions) {
            // Sprites made by `reconcile` above have already queued the actions of their first
            // frame, so those run before the ones of this frame.
            queue(t, list);
        }
    }
}

void MoviePlayer::apply(Slots& slots, const swf::SwfFrame& frame, int number) const {
    for (const auto& op : frame.ops) {
        // Copies only the fields the record carries. The others keep what the slot had, which for
        // a Place is the default of a fresh Placement.
        auto set = [&op](Placement& p) {
            if (op.matrix)
                p.matrix = *op.matrix;
            if (op.colorTransform)
                p.colorTransform = *op.colorTransform;
            if (op.ratio)
                p.ratio = *op.ratio;
            if (op.name)
                p.name = *op.name;
            if (op.clipDepth)
                p.clipDepth = *op.clipDepth;
            if (op.blendMode)
                p.blendMode = *op.blendMode;
        };
        auto it = slots.find(op.depth);
        switch (op.kind) {
        case swf::DisplayOpKind::Place: {
            // A place on a taken depth puts the new character there instead.
            Placement p;
            p.characterId = op.characterId;
            p.origin = number;
            set(p);
            slots[op.depth] = std::move(p);
            break;
        }
        case swf::DisplayOpKind::Modify:
            // Leaves `origin` alone, so the object counts as the same one and a sprite in it keeps
            // its current frame.
            if (it != slots.end()) {
                set(it->second);
            }
            break;
        case swf::DisplayOpKind::Replace:
            if (it == slots.end()) {
                it = slots.emplace(op.depth, Placement{}).first;
            }
            it->second.characterId = op.characterId;
            // A new origin makes `reconcile` build a new object even when the character id is
            // unchanged. The matrix, name and other fields not in the record carry over from the
            // old placement.
            it->second.origin = number;
            set(it->second);
            break;
        case swf::DisplayOpKind::Remove:
            if (it != slots.end()) {
                slots.erase(it);
            }
            break;
        }
    }
}

// Brings the live objects in line with the wanted placements. An object is kept when depth,
// character and origin all agree. If frame 2 placed a sprite and the timeline goes from 8 back to
// 3, the replay gives origin 2 again, so the sprite goes on undisturbed.
void MoviePlayer::reconcile(MovieTimeline& t, const Slots& wanted) {
    bool changed = false;
    for (auto it = t.objects.begin(); it != t.objects.end();) {
        auto w = wanted.find(it->first);
        if (w == wanted.end() || w->second.characterId != it->second.characterId ||
            w->second.origin != it->second.origin) {
            if (it->second.timeline) {
                // Another owner may still hold the removed timeline, so its raw parent pointer is
                // cut before it could outlive the holder. This also makes `attached` false for it.
                it->second.timeline->parent = nullptr;
            }
            it = t.objects.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    for (const auto& [depth, p] : wanted) {
        if (auto it = t.objects.find(depth); it != t.objects.end()) {
            Placement& current = it->second;
            if (!(current == p)) {
                current = p;
                changed = true;
            }
            continue;
        }
        PlacedObject& o = t.objects[depth];
        // The placement must be filled in first, since `makeRuntime` picks what to build by
        // `characterId`.
        static_cast<Placement&>(o) = p;
        changed = true;
        makeRuntime(t, o);
    }
    if (changed) {
        // One raise covers all changes of this call; timelines nested below raise it for their own
        // lists.
        ++m_revision;
    }
}

// Gives a newly placed object its live part: a decoder for a video, a nested timeline for a sprite
// or button. Other characters get neither. When a bound or the self-nesting check stops it, the
// object stays placed but without a timeline, so it neither plays nor answers the pointer.
void MoviePlayer::makeRuntime(MovieTimeline& holder, PlacedObject& o) {
    const auto* sprite = m_library.get<swf::Sprite>(o.characterId);
    const auto* button = m_library.get<swf::ButtonCharacter>(o.characterId);
    if (const auto* video = m_library.get<swf::VideoStream>(o.characterId)) {
        o.video = std::make_unique<VideoDecoder>(*video);
        return;
    }
    if (!sprite && !button) {
        return;
    }
    if (holder.nesting + 1 > kMaxNesting || *m_live >= kMaxInstances) {
        return;
    }
    // If sprite 4 holds sprite 7, which holds 4 again, the inner 4 finds its own id two levels up
    // and gets no timeline. The root is left out because no character was placed to make it.
    for (const MovieTimeline* a = &holder; a && a != m_root.get(); a = a->parent) {
        if (a->characterId == o.characterId) {
            return; // a sprite inside itself would never end
        }
    }
    auto t = std::make_shared<MovieTimeline>();
    t->parent = &holder;
    t->nesting = holder.nesting + 1;
    t->born = m_now;
    t->characterId = o.characterId;
    t->liveCount = m_live;
    ++*m_live;
    o.timeline = t;
    if (sprite) {
        t->definition = &sprite->timeline;
        // Init actions are queued once per sprite id for the life of the player, not per instance.
        // Queuing them ahead of `enterFrame` makes them run before the actions of the sprite's
        // first frame.
        if (!m_initDone[o.characterId]) {
            m_initDone[o.characterId] = true;
            const auto& init = m_library.content().initActions;
            if (auto it = init.find(o.characterId); it != init.end()) {
                queue(*t, it->second);
            }
        }
        enterFrame(*t, 1);
    } else {
        t->button = button;
        // Keeps `tick` from advancing a button; its display list follows the pointer state instead
        // of frames.
        t->playing = false;
        showButtonState(*t);
    }
}

void MoviePlayer::reportSounds(const MovieTimeline& t, int frame) {
    if (!m_hooks.sound || !t.definition) {
        return;
    }
    const auto& frames = t.definition->frames;
    if (static_cast<std::size_t>(frame - 1) < frames.size()) {
        for (const auto& s : frames[static_cast<std::size_t>(frame - 1)].sounds) {
            m_hooks.sound(s);
        }
    }
    // The stream is reported only on entering exactly its first frame: if that is 5, a jump from 2
    // to 8 does not start it.
    if (t.definition->streamSound && t.definition->streamFirstFrame == frame) {
        m_hooks.sound(swf::SoundStart{*t.definition->streamSound, {}});
    }
}

// --- actions --------------------------------------------------------------------------------

void MoviePlayer::queue(MovieTimeline& t, const swf::ActionList& actions) {
    if (!m_library.content().newScriptModel && !actions.empty()) {
        // The list is kept by pointer, which holds because the library owns the content. The
        // timeline is kept weakly, so a list whose timeline is gone by its turn is dropped.
        m_queue.push_back({t.weak_from_this(), &actions});
    }
}

void MoviePlayer::runActions() {
    if (m_running) {
        return; // the run already under way takes what was queued
    }
    m_running = true;
    std::size_t budget = kMaxActionListsPerRun;
    while (!m_queue.empty()) {
        // Copied and popped before it runs, since running it can append to the queue.
        Queued next = m_queue.front();
        m_queue.pop_front();
        // After 2000 lists have run, the next one and everything behind it are discarded, which
        // ends movies whose frames keep sending each other to new frames.
        if (budget-- == 0) {
            m_queue.clear();
            break;
        }
        if (auto t = next.timeline.lock()) {
            run(*t, *next.actions);
        }
    }
    m_running = false;
}

void MoviePlayer::run(MovieTimeline& holder, const swf::ActionList& actions) {
    // An action can remove the holder from the display list, so this reference keeps it alive
    // until its list is done.
    const auto self = holder.shared_from_this();
    std::shared_ptr<MovieTimeline> target = self;
    for (const auto& a : actions) {
        if (a.op == swf::ActionOp::SetTarget) {
            // Paths start from the holder, not from the current target: setting "a" and then "b"
            // reaches the holder's b, not a's. An empty path goes back to the holder.
            MovieTimeline* t = a.target.empty() ? self.get() : resolve(*self, a.target);
            target = t ? t->shared_from_this() : nullptr;
            continue;
        }
        if (a.op == swf::ActionOp::StopSounds) {
            if (m_hooks.stopSounds) {
                m_hooks.stopSounds();
            }
            continue;
        }
        if (!target) {
            continue; // a target that is not there takes nothing
        }
        MovieTimeline& t = *target;
        switch (a.op) {
        case swf::ActionOp::Stop:
            setPlaying(t, false);
            break;
        case swf::ActionOp::Play:
            setPlaying(t, true);
            break;
        case swf::ActionOp::NextFrame:
            // Stepping by one frame also halts the timeline. On the last frame the clamp in
            // `gotoFrame` keeps it there, and likewise for a step back from frame 1.
            gotoFrame(t, static_cast<long long>(t.frame) + 1, false);
            break;
        case swf::ActionOp::PreviousFrame:
            gotoFrame(t, static_cast<long long>(t.frame) - 1, false);
            break;
        case swf::ActionOp::GotoFrame:
            // The stored frame counts from 0, the timelines from 1. No play value is passed, so
            // the timeline goes on playing or stays halted as it was.
            gotoFrame(t, static_cast<long long>(a.frame) + 1, std::nullopt);
            break;
        case swf::ActionOp::GotoLabel:
            if (auto f = frameOf(t, a.label)) {
                gotoFrame(t, *f, std::nullopt);
            }
            break;
        case swf::ActionOp::GotoPushed:
            gotoPushed(t, a);
            break;
        default:
            break;
        }
    }
}

void MoviePlayer::gotoPushed(MovieTimeline& t, const swf::Action& a) {
    if (a.label.empty()) {
        gotoFrame(t, static_cast<long long>(a.frame) + 1, a.play);
        return;
    }
    // "path:frame" names the timeline first; the frame is a number or a label.
    std::string_view spec = a.label;
    MovieTimeline* target = &t;
    // Splits at the last colon: "/menu/item:3" gives the path "/menu/item" and frame 3. Without a
    // colon the frame belongs to `t` itself.
    if (auto colon = spec.rfind(':'); colon != std::string_view::npos) {
        target = resolve(t, spec.substr(0, colon));
        spec = spec.substr(colon + 1);
    }
    if (!target) {
        return;
    }
    long long number = 0;
    auto [end, ec] = std::from_chars(spec.data(), spec.data() + spec.size(), number);
    // The whole text must be a number, so "3a" is looked up as a label, as is a number too large
    // to parse. Numbers here count from 1, unlike `a.frame` above: the text "5" means frame 5,
    // while an `a.frame` of 5 means frame 6.
    if (ec == std::errc{} && end == spec.data() + spec.size() && !spec.empty()) {
        gotoFrame(*target, number, a.play);
    } else if (auto f = frameOf(*target, spec)) {
        gotoFrame(*target, *f, a.play);
    }
}

void MoviePlayer::gotoFrame(MovieTimeline& t, long long frame, std::optional<bool> play) {
    if (!t.definition) {
        return;
    }
    const int f = clampFrame(frame, t.totalFrames());
    if (&t == m_root.get() && m_control) {
        // The control must be given a definite playing state, so an open one is filled with what
        // it reports now. Nothing is entered here; that happens when the control calls
        // `showMainFrame`.
        m_control->gotoFrame(f, play.value_or(m_control->isPlaying()));
        return;
    }
    if (play) {
        // Set before `enterFrame`, which returns early on the current frame, so a go-to to the
        // same frame still plays or halts.
        t.playing = *play;
    }
    enterFrame(t, f);
}

void MoviePlayer::setPlaying(MovieTimeline& t, bool playing) {
    if (&t == m_root.get() && m_control) {
        m_control->setPlaying(playing);
    } else if (t.definition) {
        t.playing = playing;
    }
}

std::optional<int> MoviePlayer::frameOf(const MovieTimeline& t, std::string_view label) const {
    if (!t.definition || label.empty()) {
        return std::nullopt;
    }
    const auto& frames = t.definition->frames;
    // An exact match in a later frame beats a loose one in an earlier frame. With "End" on frame 3
    // and "end" on frame 9, "end" gives 9 and "END" gives 3.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const auto& l = frames[i].label;
            if (l && (pass == 0 ? *l == label : sameIgnoringCase(*l, label))) {
                return static_cast<int>(i) + 1;
            }
        }
    }
    return std::nullopt;
}

MovieTimeline* MoviePlayer::resolve(MovieTimeline& from, std::string_view path) {
    MovieTimeline* t = &from;
    if (!path.empty() && path.front() == '/') {
        t = m_root.get();
        path.remove_prefix(1);
    }
    // Finds a direct child by name, an exact match before one that differs in case, the lowest
    // depth first. Objects without a timeline are passed over, since there is nothing in them to
    // target.
    auto child = [](MovieTimeline& parent, std::string_view name) -> MovieTimeline* {
        for (int pass = 0; pass < 2; ++pass) {
            for (auto& [depth, o] : parent.objects) {
                if (o.timeline && (pass == 0 ? o.name == name : sameIgnoringCase(o.name, name))) {
                    return o.timeline.get();
                }
            }
        }
        return nullptr;
    };
    // Slashes split the path first, then dots split each part: "/a/b.c" goes from the root to a,
    // then b, then c. A step that finds nothing, or one above the root, leaves `t` null and ends
    // both loops.
    while (t && !path.empty()) {
        const auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Checked before the dots are split, because ".." would otherwise fall apart into empty
        // names that are skipped.
        if (part == "..") {
            t = t->parent;
            continue;
        }
        while (t && !part.empty()) {
            const auto dot = part.find('.');
            std::string_view name = part.substr(0, dot);
            part = dot == std::string_view::npos ? std::string_view{} : part.substr(dot + 1);
            if (name.empty() || name == "this") {
                continue;
            }
            if (name == "_root" || name == "_level0") {
                t = m_root.get();
            } else if (name == "_parent") {
                t = t->parent;
            } else {
                t = child(*t, name);
            }
        }
    }
    return t;
}

// --- buttons ----------------------------------------------------------------------------------

bool MoviePlayer::hasButtons() const {
    // Looks at the characters the movie defines, whether or not a frame places them.
    for (const auto& [id, c] : m_library.content().characters) {
        if (std::holds_alternative<swf::ButtonCharacter>(c)) {
            return true;
        }
    }
    return false;
}

bool MoviePlayer::hitsButton(double x, double y) {
    return buttonAt(x, y) != nullptr;
}

std::shared_ptr<MovieTimeline> MoviePlayer::buttonAt(double x, double y) {
    auto hitRecords = [&](const swf::ButtonCharacter& b, const swf::Matrix& m) {
        for (const auto& r : b.records) {
            if (!r.hitTest) {
                continue;
            }
            // The point is taken back into the record's own space, where the outlines are given.
            // Under a scale of 2 and a shift of 100, x = 300 becomes 100. A matrix that cannot be
            // inverted covers no area, so the record is skipped.
            auto inverse = inverted(multiply(m, r.matrix));
            if (!inverse) {
                continue;
            }
            double lx = x, ly = y;
            transformPoint(*inverse, lx, ly);
            if (const auto* groups = m_library.shapePaths(r.characterId)) {
                for (const auto& g : *groups) {
                    for (const auto& p : g.fills) {
                        if (pathContains(p, lx, ly)) {
                            return true;
                        }
                    }
                }
            } else if (const auto* text = m_library.get<swf::StaticText>(r.characterId)) {
                if (contains(text->bounds, lx, ly)) {
                    return true;
                }
            } else if (const auto* edit = m_library.get<swf::EditText>(r.characterId)) {
                if (contains(edit->bounds, lx, ly)) {
                    return true;
                }
            } else if (const auto* morph = m_library.get<swf::MorphShape>(r.characterId)) {
                // The start bounds stand for the morph whatever its current ratio.
                if (contains(morph->startBounds, lx, ly)) {
                    return true;
                }
            }
        }
        return false;
    };
    // Topmost first: the highest depth, and within a sprite its own highest depth.
    auto search = [&](auto& self, const MovieTimeline& t,
                      const swf::Matrix& m) -> std::shared_ptr<MovieTimeline> {
        for (auto it = t.objects.rbegin(); it != t.objects.rend(); ++it) {
            const PlacedObject& o = it->second;
            // Clipping objects take no hits, nor does what they contain. Other objects without a
            // timeline are passed over as well, so a plain shape does not shield a button beneath
            // it.
            if (!o.timeline || o.clipDepth > 0) {
                continue;
            }
            const swf::Matrix mm = multiply(m, o.matrix);
            if (o.timeline->button) {
                if (hitRecords(*o.timeline->button, mm)) {
                    return o.timeline;
                }
            } else if (auto hit = self(self, *o.timeline, mm)) {
                return hit;
            }
        }
        return nullptr;
    };
    return search(search, *m_root, swf::Matrix{});
}

void MoviePlayer::pointerMove(double x, double y, bool inside) {
    m_pointer.x = x;
    m_pointer.y = y;
    m_pointer.inside = inside;
    updateButtons();
    runActions();
}

void MoviePlayer::pointerDown(double x, double y) {
    m_pointer.x = x;
    m_pointer.y = y;
    m_pointer.inside = true;
    m_pointer.down = true;
    // Has to be set before `updateButtons`, which tells the button that was pressed from one the
    // pointer was dragged onto.
    m_pressed = buttonAt(x, y);
    updateButtons();
    runActions();
}

void MoviePlayer::pointerUp(double x, double y, bool inside) {
    m_pointer.x = x;
    m_pointer.y = y;
    m_pointer.inside = inside;
    m_pointer.down = false;
    updateButtons();
    // Cleared only after the update: a button released outside its area is no longer under the
    // pointer, and `m_pressed` is what still leads to it for its way back to Idle.
    m_pressed.reset();
    runActions();
}

void MoviePlayer::pointerGone() {
    m_pointer.inside = false;
    m_pointer.down = false;
    updateButtons();
    m_pressed.reset();
    runActions();
}

void MoviePlayer::updateButtons() {
    auto over = m_pointer.inside ? buttonAt(m_pointer.x, m_pointer.y) : nullptr;
    auto pressed = m_pressed.lock();
    auto previous = m_over.lock();
    m_over = over;
    std::vector<std::shared_ptr<MovieTimeline>> touched;
    // The button being left comes first, so its actions are queued ahead of those of the button
    // being entered. One that fills several roles is moved once.
    for (const auto& b : {previous, over, pressed}) {
        if (b && std::find(touched.begin(), touched.end(), b) == touched.end()) {
            touched.push_back(b);
        }
    }
    for (const auto& b : touched) {
        const bool isOver = b == over;
        const bool menu = b->button && b->button->trackAsMenu;
        ButtonState to = isOver ? ButtonState::OverUp : ButtonState::Idle;
        if (m_pointer.down) {
            // Press on A and drag onto B: plain buttons end with A in OutDown and B in Idle, menu
            // buttons with A in Idle and B in OverDown.
            if (b == pressed) {
                to = isOver ? ButtonState::OverDown
                            : (menu ? ButtonState::Idle : ButtonState::OutDown);
            } else {
                // A press that began elsewhere: only menu buttons take it up.
                to = isOver && menu ? ButtonState::OverDown : ButtonState::Idle;
            }
        }
        moveButton(*b, to);
    }
}

void MoviePlayer::moveButton(MovieTimeline& b, ButtonState to) {
    if (!b.button || b.buttonState == to) {
        return;
    }
    const swf::ButtonCharacter& def = *b.button;
    // Walks every state in between, so a press from Idle raises both the over and the press
    // conditions. Matching actions go to the timeline that holds the button and wait for
    // `runActions`, while sounds are reported at once.
    for (const Step& step : stepsBetween(b.buttonState, to, def.trackAsMenu)) {
        b.buttonState = step.to;
        if (b.parent) {
            for (const auto& action : def.actions) {
                if (action.conditions & step.condition) {
                    queue(*b.parent, action.actions);
                }
            }
        }
        const std::optional<swf::SoundStart>* sound = nullptr;
        switch (step.condition) {
        case swf::IdleToOverUp:
            sound = &def.soundOverUp;
            break;
        case swf::OverUpToOverDown:
            sound = &def.soundDown;
            break;
        case swf::OverDownToOverUp:
            sound = &def.soundUp;
            break;
        case swf::OverUpToIdle:
            sound = &def.soundIdle;
            break;
        default:
            break;
        }
        if (sound && *sound && m_hooks.sound) {
            m_hooks.sound(**sound);
        }
    }
    b.buttonState = to;
    // Only the end state is displayed; the states passed through trigger actions and sounds but
    // build no objects.
    showButtonState(b);
}

void MoviePlayer::showButtonState(MovieTimeline& b) {
    const swf::ButtonCharacter& def = *b.button;
    Slots wanted;
    for (std::size_t i = 0; i < def.records.size(); ++i) {
        const auto& r = def.records[i];
        // Four states share three pictures: OutDown, like OverUp, uses the `over` records.
        const bool shown = b.buttonState == ButtonState::Idle       ? r.up
                           : b.buttonState == ButtonState::OverDown ? r.down
                                                                    : r.over;
        if (!shown) {
            continue;
        }
        Placement p;
        p.characterId = r.characterId;
        p.matrix = r.matrix;
        p.colorTransform = r.colorTransform;
        p.blendMode = r.blendMode;
        // The record's position stands in for the frame number that `origin` holds elsewhere. A
        // record at index 2 that is shown both up and over has origin 3 in each, so `reconcile`
        // keeps its object and a sprite in it does not restart. Of two shown records on one depth,
        // the later wins.
        p.origin = static_cast<int>(i) + 1;
        wanted[r.depth] = std::move(p);
    }
    reconcile(b, wanted);
}

} // namespace orvid::movie
