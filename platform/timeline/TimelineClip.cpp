/*
 * Runs a clip of numbered frames: the declaring calls fill tables of labels, scripts, placements
 * and sounds, and enterFrame reads them when the frame changes. The go-to, step, advance and start
 * calls settle the target frame and hand over to enterFrame, the one place here that changes the
 * current frame. Scripts and child starts can call back into the clip during an entry, so a
 * running entry count tells an outer call that a nested one has taken over.
 */
#include "platform/timeline/TimelineClip.h"

#include "platform/timeline/Stage.h"

#include <algorithm>

namespace orvid {

TimelineClip::TimelineClip(int totalFrames) : m_total(std::max(1, totalFrames)) {}

void TimelineClip::setTotalFrames(int total) {
    m_total = std::max(1, total);
}

void TimelineClip::addLabel(std::string label, int frame) {
    m_labels[frame] = std::move(label);
}

void TimelineClip::setScript(int frame, Script script) {
    m_scripts[frame] = std::move(script);
}

void TimelineClip::place(std::string name, int first, int last, Factory factory) {
    m_placements.push_back({std::move(name), first, last, std::move(factory), {}});
}

void TimelineClip::addFrameSound(int frame, Sound sound, SoundPlayOptions options) {
    // Several sounds can share a frame; they are queued in the order they were added.
    m_sounds.emplace(frame, FrameSound{std::move(sound), std::move(options)});
}

std::string TimelineClip::currentLabel() const {
    // upper_bound finds the first label after the current frame, so the one before it applies:
    // with labels on 2 and 11, frame 5 takes the label of frame 2, and frame 1 gets an empty
    // string.
    auto it = m_labels.upper_bound(m_current);
    if (it == m_labels.begin()) {
        return {};
    }
    return std::prev(it)->second;
}

std::string TimelineClip::labelOn(int frame) const {
    auto it = m_labels.find(frame);
    return it == m_labels.end() ? std::string{} : it->second;
}

std::optional<int> TimelineClip::frameOf(std::string_view label) const {
    // The scan runs in ascending frame order, so a label used twice yields its lowest frame.
    for (const auto& [frame, name] : m_labels) {
        if (name == label) {
            return frame;
        }
    }
    return std::nullopt;
}

void TimelineClip::gotoAndStop(int frame) {
    // Set before the frame is entered, so that a script there that calls play() has the last word.
    m_playing = false;
    frame = std::clamp(frame, 1, m_total);
    if (frame != m_current) {
        enterFrame(frame);
    }
}

void TimelineClip::gotoAndPlay(int frame) {
    m_playing = true;
    frame = std::clamp(frame, 1, m_total);
    if (frame != m_current) {
        enterFrame(frame);
    }
}

bool TimelineClip::gotoAndStop(std::string_view label) {
    auto f = frameOf(label);
    if (f) {
        gotoAndStop(*f);
    }
    return f.has_value();
}

bool TimelineClip::gotoAndPlay(std::string_view label) {
    auto f = frameOf(label);
    if (f) {
        gotoAndPlay(*f);
    }
    return f.has_value();
}

void TimelineClip::nextFrame() {
    m_playing = false;
    if (m_current < m_total) {
        enterFrame(m_current + 1);
    }
}

void TimelineClip::prevFrame() {
    m_playing = false;
    if (m_current > 1) {
        enterFrame(m_current - 1);
    }
}

void TimelineClip::advance() {
    if (m_total > 1) {
        enterFrame(m_current == m_total ? 1 : m_current + 1);
    }
}

void TimelineClip::start() {
    // A go-to made before the start has already entered a frame, which is then kept.
    if (m_current == 0) {
        enterFrame(1);
    }
}

void TimelineClip::enterFrame(int frame) {
    auto self = shared_from_this(); // scripts may remove this clip; it lives until we return
    const std::uint64_t entry = ++m_entries;
    const int old = m_current;
    m_current = frame;
    invalidate();

    // A nested go-to (from a child's frame-1 script, say) enters another frame while we are
    // here: that entry has done all the work, so this one stops.
    auto superseded = [&] { return m_entries != entry; };

    for (auto& p : m_placements) {
        auto inst = p.instance.lock();
        if (inst && !p.holds(frame)) {
            removeChild(*inst);
            p.instance.reset();
        }
    }
    for (std::size_t i = 0; i < m_placements.size(); ++i) {
        Placement& p = m_placements[i];
        // A child whose span holds the old frame too is kept as it is (or stays absent if
        // code removed it).
        if (!p.holds(frame) || (old != 0 && p.holds(old))) {
            continue;
        }
        DisplayObject::Ptr child = p.factory ? p.factory() : nullptr;
        if (!child) {
            continue;
        }
        child->setName(p.name);
        child->m_placementIndex = static_cast<int>(i);
        // Keep placed children in placement order, below children added by code.
        const auto& kids = children();
        // With placements 0 and 3 present, number 1 goes in at position 1.
        std::size_t at = 0;
        while (at < kids.size() && kids[at]->m_placementIndex >= 0 &&
               kids[at]->m_placementIndex < static_cast<int>(i)) {
            ++at;
        }
        // Recorded before addChildAt, which can run the child's scripts: a nested entry finds the
        // child through this pointer when it has to remove it.
        p.instance = child;
        addChildAt(child, at);
        if (superseded()) {
            return;
        }
    }

    if (Stage* stage = home()) {
        auto [lo, hi] = m_sounds.equal_range(frame);
        for (auto it = lo; it != hi; ++it) {
            stage->queueSound(it->second.sound, self, it->second.options);
        }
    }
    if (auto it = m_scripts.find(frame); it != m_scripts.end()) {
        Script script = it->second; // the script may redefine itself
        script();
        if (superseded()) {
            return;
        }
    }
    // Not reached by a superseded entry, so a go-to inside the script reports its destination and
    // not this frame.
    frameShown(frame);
}

} // namespace orvid
