/*
 * Plays one numbered presentation and draws it frame by frame. The constructor turns the number
 * into a table entry: its end frame sets the clip's length, and a jump target, when there is one,
 * becomes a script on frame 1, the frame that also carries the sound. The end frame's script then
 * sends the parent back to its own frame 1. Sounds are synthesised on first use and kept in a map
 * shared by the clips, so heard() can ask the mixer about the very object that was played. paint()
 * keeps no animation state: motion follows from the current frame and the number.
 */
#include "presentation/PresentationClip.h"

#include "platform/services/SoundMixer.h"
#include "platform/timeline/Stage.h"
#include "presentation/PresentationIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

namespace orvid {

namespace {

// Number n is entry n - 1, and panels refer to clips by number, so inserting or reordering entries
// would give them other presentations. The first 54 entries run straight through, which makes
// number 55 the entry {107, 40}.
constexpr std::array<PresentationClipConfig, 66> kClips{{
    // Straight through from frame 1 to the end frame.
    {10, {}},
    {64, {}},
    {71, {}},
    {73, {}},
    {74, {}},
    {80, {}},
    {81, {}},
    {83, {}},
    {86, {}},
    {87, {}},
    {94, {}},
    {95, {}},
    {97, {}},
    {98, {}},
    {101, {}},
    {104, {}},
    {106, {}},
    {112, {}},
    {113, {}},
    {116, {}},
    {118, {}},
    {123, {}},
    {127, {}},
    {129, {}},
    {130, {}},
    {135, {}},
    {136, {}},
    {138, {}},
    {139, {}},
    {141, {}},
    {143, {}},
    {144, {}},
    {149, {}},
    {150, {}},
    {151, {}},
    {152, {}},
    {155, {}},
    {159, {}},
    {167, {}},
    {168, {}},
    {169, {}},
    {176, {}},
    {177, {}},
    {179, {}},
    {186, {}},
    {189, {}},
    {204, {}},
    {212, {}},
    {229, {}},
    {245, {}},
    {251, {}},
    {266, {}},
    {298, {}},
    {376, {}},
    // Jumping from frame 1 to the jump target at once.
    {107, 40},
    {118, 35},
    {120, 50},
    {121, 35},
    {127, 50},
    {130, 50},
    {140, 50},
    {172, 40},
    {177, 50},
    {193, 50},
    {224, 35},
    {259, 80},
}};

// The presentations are timed at the stage's usual 24 frames a second; the sound lasts as long
// as the animation, so that it is heard until the clip sends its panel back. A frame lasts
// 1000/24 ms: rounded down to whole milliseconds, long clips would fall silent early.
constexpr double kNominalFrameMs = 1000.0 / Stage::defaultFrameRate;
constexpr int kNoteMs = 320;

int clampNumber(int number) {
    return std::clamp(number, 1, static_cast<int>(kClips.size()));
}

// Works on the wheel in six sectors of 60 degrees. Number 1 gives h = 2.29, so sector 2: green
// gets c = 0.55, blue x = 0.16 and red 0; with m = 0.30 added, the result is (76, 216, 117). No
// channel passes 0.85, so the cast to a byte cannot overflow.
Color hueOf(int number) {
    // Golden-angle steps spread neighbouring numbers far apart on the colour wheel.
    const double h = std::fmod(number * 137.508, 360.0) / 60.0;
    const double c = 0.55, x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1)), m = 0.30;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    auto ch = [m](double v) { return static_cast<std::uint8_t>((v + m) * 255); };
    return {ch(r), ch(g), ch(b), 255};
}

} // namespace

std::span<const PresentationClipConfig> presentationClipTable() {
    return kClips;
}

std::string PresentationClip::soundName(int number) {
    return "presentation-" + std::to_string(clampNumber(number));
}

Sound PresentationClip::soundOf(int number) {
    static std::map<int, Sound> made;
    number = clampNumber(number);
    // The number is clamped before it becomes the key, so out-of-range numbers share the entry of
    // their nearest neighbour. A new key starts out empty and is filled below.
    auto& sound = made[number];
    if (!sound) {
        const PresentationClipConfig& config = kClips[static_cast<std::size_t>(number - 1)];
        // Only frames that really play are counted: frame 1 is left at once when there is a jump.
        // Number 55 plays frames 40 to 107, so 68 frames or about 2833 ms, which rounds up to 9
        // notes of 320 ms.
        const int frames = config.end - config.jump.value_or(1) + 1;
        const int notes =
            std::max(1, static_cast<int>(std::ceil(frames * kNominalFrameMs / kNoteMs)));
        // A pentatonic walk, different for every number, with a rest now and then.
        static constexpr double kScale[] = {261.63, 293.66, 329.63, 392.00, 440.00,
                                            523.25, 587.33, 659.25, 783.99, 880.00};
        std::vector<double> hz;
        hz.reserve(static_cast<std::size_t>(notes));
        unsigned step = static_cast<unsigned>(number) * 7u + 3u;
        for (int i = 0; i < notes; ++i) {
            // Unsigned arithmetic wraps by definition, so the walk is the same on each run for a
            // given number. Picks 0 to 9 choose a note, 10 and 11 a rest.
            step = step * 1103515245u + 12345u;
            const unsigned pick = (step >> 16) % 12u;
            hz.push_back(pick >= 10 ? 0.0 : kScale[pick]);
        }
        sound = synthesizeMelody(soundName(number), hz, kNoteMs, 0.22, 22050);
    }
    return sound;
}

// The config is looked up with m_number, not the raw argument, so m_number must stay declared
// before m_config: members are initialised in order of declaration.
PresentationClip::PresentationClip(int number, ContentVersion version, int item)
    : m_number(clampNumber(number)), m_config(kClips[static_cast<std::size_t>(m_number - 1)]),
      m_version(version), m_item(item) {
    setTotalFrames(m_config.end);
    addFrameSound(1, soundOf(m_number));
    if (m_config.jump) {
        const int target = *m_config.jump;
        setScript(1, [this, target] { gotoAndPlay(target); });
    }
    // The parent is looked up when the end frame is reached, not at construction, when the clip
    // has none yet. Under a parent that is no TimelineClip the script does nothing.
    setScript(m_config.end, [this] {
        if (auto* panel = dynamic_cast<TimelineClip*>(parent())) {
            panel->gotoAndStop(1);
        }
    });
}

DisplayObject::Values PresentationClip::values() const {
    return {{"end", std::to_string(m_config.end)},
            {"jump", m_config.jump ? std::to_string(*m_config.jump) : std::string{}},
            {"number", std::to_string(m_number)}};
}

std::string PresentationClip::title() const {
    const char* version = m_version == ContentVersion::SoundVersion ? "Sound" : "Sign";
    return m_item > 0 ? "Item " + std::to_string(m_item) + " \u00B7 " + version : version;
}

// False as well when the clip is on no stage or the stage has no mixer, so a sound presentation is
// then painted as stopped.
bool PresentationClip::heard() const {
    const Stage* stage = home();
    return stage && stage->services().mixer &&
           stage->services().mixer->isPlaying(*soundOf(m_number));
}

void PresentationClip::paint(Painter& painter, const Rect& b) const {
    const int f = std::max(1, currentFrame());
    const Color base = hueOf(m_number);
    const Color paper = Color::rgb(0xFFFFFF);
    const Color pale = base.mix(paper, 0.82);
    const Color ink = base.mix(Color{}, 0.6);
    painter.fillRect(b, pale, 14);
    painter.strokeRect(b, base, 3, 14);
    painter.text({b.x + 16, b.y + 8, b.w - 32, 34}, title(), 22, ink, TextAlign::Left, true);

    const Rect stageArea{b.x + 16, b.y + 50, b.w - 32, b.h - 96};
    // Adding the number makes different clips start at different points of the motion.
    const double phase = f * 0.21 + m_number;
    if (m_version == ContentVersion::SoundVersion) {
        // A loudspeaker beside an equaliser whose bars move with every frame while the sound
        // is heard; once it was stopped they lie flat and say so.
        const bool sounding = heard();
        const Rect icon{stageArea.x, stageArea.y, std::min(stageArea.h, stageArea.w * 0.35),
                        stageArea.h};
        // While the sound is heard, the waves step through 1, 2 and 3, changing every six frames.
        drawSpeakerIcon(painter, icon, sounding ? base : Color::rgb(0x6B6B6B), pale,
                        sounding ? 1 + (f / 6) % 3 : 0);
        const int bars = 9;
        const double x0 = icon.x + icon.w + 12, w = stageArea.x + stageArea.w - x0;
        const double bw = w / bars;
        for (int i = 0; i < bars; ++i) {
            // The sine is scaled to between 0.2 and 1, so a moving bar never vanishes or leaves
            // the area; the 0.9 offset lets a wave run across the bars.
            const double level =
                sounding ? 0.2 + 0.8 * (0.5 + 0.5 * std::sin(phase + i * 0.9)) : 0.06;
            const double h = level * stageArea.h;
            painter.fillRect({x0 + i * bw + 3, stageArea.y + stageArea.h - h, bw - 6, h},
                             sounding ? base.mix(paper, 0.25 * (i % 3)) : Color::rgb(0x9A9A9A), 4);
        }
        if (!sounding) {
            painter.text({x0, stageArea.y, w, stageArea.h * 0.7}, "Sound stopped", 20, ink);
        }
    } else {
        // A hand that travels a loop, with a fading trail of where it was.
        const double s = std::min(stageArea.h * 0.7, stageArea.w * 0.4);
        const double cx = stageArea.x + stageArea.w / 2, cy = stageArea.y + stageArea.h / 2;
        // The radii leave half an icon free on each side, so the hand stays inside the area at the
        // ends of its path, a figure of eight.
        const double rx = (stageArea.w - s) / 2, ry = (stageArea.h - s) / 2;
        // Oldest dot first, so that newer ones cover it. A frame advances the path by 0.126, so
        // dots 0.18 apart lie about one and a half frames behind each other.
        for (int k = 6; k >= 1; --k) {
            const double p = phase * 0.6 - k * 0.18;
            const double d = s * 0.12;
            painter.fillEllipse(
                {cx + rx * std::cos(p) - d / 2, cy + ry * std::sin(2 * p) - d / 2, d, d},
                base.mix(pale, k / 7.0));
        }
        const double p = phase * 0.6;
        drawHandIcon(painter,
                     {cx + rx * std::cos(p) - s / 2, cy + ry * std::sin(2 * p) - s / 2, s, s}, base,
                     0.5 + 0.5 * std::sin(phase));
    }

    // How far the presentation has come.
    const Rect bar{b.x + 16, b.y + b.h - 34, b.w - 32, 14};
    painter.fillRect(bar, paper, 7);
    // Measured against the end frame, not the frames played: number 55 jumps to 40 of 107, so its
    // bar starts about 37% full.
    const double done = static_cast<double>(f) / std::max(1, m_config.end);
    painter.fillRect({bar.x, bar.y, bar.w * done, bar.h}, base, 7);
}

} // namespace orvid
