#include "platform/swf/SwfReader.h"

#include "platform/swf/ByteReader.h"
#include "platform/swf/SwfContainer.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace orvid::swf {

namespace {

struct TagHeader {
    std::uint16_t code = 0;
    std::span<const std::uint8_t> body;
};

/// The next tag of a tag stream; nothing when its header or body runs past the end.
std::optional<TagHeader> nextTag(ByteReader& r) {
    const std::uint16_t word = r.u16();
    std::uint32_t length = word & 0x3F;
    if (length == 0x3F) {
        length = r.u32();
    }
    if (r.failed() || length > r.remaining()) {
        return std::nullopt;
    }
    return TagHeader{static_cast<std::uint16_t>(word >> 6), r.bytes(length)};
}

bool is(const TagHeader& t, TagCode code) {
    return t.code == static_cast<std::uint16_t>(code);
}

/// Checks the structure of a sprite's own tag stream (sprites nest only so deep); its content
/// is not shown, so nothing else of it is kept.
bool validSprite(std::span<const std::uint8_t> body, int depth, int maxDepth) {
    if (depth > maxDepth) {
        return false;
    }
    ByteReader r(body);
    r.skip(4); // sprite id, frame count
    if (r.failed()) {
        return false;
    }
    while (!r.atEnd()) {
        auto tag = nextTag(r);
        if (!tag) {
            return false;
        }
        if (is(*tag, TagCode::End)) {
            return true;
        }
        if (is(*tag, TagCode::DefineSprite) && !validSprite(tag->body, depth + 1, maxDepth)) {
            return false;
        }
    }
    return true;
}

SoundLayout layoutFrom(std::uint8_t bits) {
    return SoundLayout{bits >> 4, (bits >> 2) & 3, ((bits >> 1) & 1) != 0, (bits & 1) != 0};
}

/// The movie's streamed sound: its format and the blocks that the frames carry.
struct Stream {
    bool headSeen = false;
    SoundLayout layout;
    int firstFrame = 0;
    std::vector<std::span<const std::uint8_t>> blocks;
};

class Parser {
public:
    Parser(SwfMovie& movie, int maxSpriteDepth) : m_movie(movie), m_maxDepth(maxSpriteDepth) {}

    bool run(std::span<const std::uint8_t> body);

private:
    bool tag(const TagHeader& t);
    void defineSound(ByteReader& r);
    void startSound(std::uint16_t id, ByteReader& r);
    void names(ByteReader& r);
    void finishStream();
    void resolve();

    SwfMovie& m_movie;
    int m_maxDepth;
    int m_frame = 1;
    std::map<std::uint16_t, std::size_t> m_soundById;
    std::map<std::string, std::uint16_t> m_idByName;
    struct Start {
        int frame;
        std::uint16_t id;
        std::string name; // for a start by class name
    };
    std::vector<Start> m_starts;
    Stream m_stream;
};

bool Parser::run(std::span<const std::uint8_t> body) {
    ByteReader r(body);
    const int nbits = static_cast<int>(r.bits(5));
    m_movie.stage.xMin = r.sbits(nbits);
    m_movie.stage.xMax = r.sbits(nbits);
    m_movie.stage.yMin = r.sbits(nbits);
    m_movie.stage.yMax = r.sbits(nbits);
    r.alignBits();
    const std::uint8_t rateFraction = r.u8();
    const std::uint8_t rateWhole = r.u8();
    m_movie.frameRate = rateWhole + rateFraction / 256.0;
    m_movie.declaredFrames = r.u16();
    if (r.failed()) {
        return false;
    }
    int shown = 0;
    while (!r.atEnd()) {
        auto t = nextTag(r);
        if (!t || !tag(*t)) {
            return false;
        }
        if (is(*t, TagCode::ShowFrame)) {
            ++shown;
            ++m_frame;
        }
        if (is(*t, TagCode::End)) {
            break;
        }
    }
    m_movie.frames = std::max(1, shown);
    finishStream();
    resolve();
    // Tags after the last shown frame belong to no frame of the movie.
    std::erase_if(m_movie.labels, [&](const auto& l) { return l.first > m_movie.frames; });
    std::erase_if(m_movie.frameSounds,
                  [&](const SwfFrameSound& s) { return s.frame > m_movie.frames; });
    return true;
}

bool Parser::tag(const TagHeader& t) {
    ByteReader r(t.body);
    switch (static_cast<TagCode>(t.code)) {
    case TagCode::SetBackgroundColor: {
        auto rgb = r.bytes(3);
        if (!rgb.empty()) {
            m_movie.background = (static_cast<std::uint32_t>(rgb[0]) << 16) |
                                 (static_cast<std::uint32_t>(rgb[1]) << 8) | rgb[2];
            m_movie.hasBackground = true;
        }
        return true;
    }
    case TagCode::FrameLabel: {
        std::string label = r.cstring();
        if (!r.failed()) {
            // Labels arrive in frame order, so only the last one can stand on this frame;
            // looking no further keeps a movie of many labelled frames linear to read.
            auto& labels = m_movie.labels;
            if (!labels.empty() && labels.back().first == m_frame) {
                labels.back().second = std::move(label);
            } else {
                labels.emplace_back(m_frame, std::move(label));
            }
        }
        return true;
    }
    case TagCode::DefineSound:
        defineSound(r);
        return true;
    case TagCode::StartSound: {
        const std::uint16_t id = r.u16();
        startSound(id, r);
        return true;
    }
    case TagCode::StartSound2: {
        std::string name = r.cstring();
        const std::uint8_t flags = r.u8();
        if (!r.failed() && !(flags & 0x20)) { // SyncStop stops the sound instead
            m_starts.push_back({m_frame, 0, std::move(name)});
        }
        return true;
    }
    case TagCode::ExportAssets:
    case TagCode::SymbolClass:
        names(r);
        return true;
    case TagCode::SoundStreamHead:
    case TagCode::SoundStreamHead2:
        if (!m_stream.headSeen && t.body.size() >= 4) {
            r.u8(); // playback hints; the stream's own format below is what is stored
            m_stream.layout = layoutFrom(r.u8());
            m_stream.headSeen = true;
        }
        return true;
    case TagCode::SoundStreamBlock:
        if (m_stream.headSeen) {
            if (m_stream.blocks.empty()) {
                m_stream.firstFrame = m_frame;
            }
            m_stream.blocks.push_back(t.body);
        }
        return true;
    case TagCode::DefineSprite:
        return validSprite(t.body, 1, m_maxDepth);
    default:
        return true; // scripts and everything drawn are not this player's business
    }
}

// Sounds are kept as stored; the player decodes them.
void Parser::defineSound(ByteReader& r) {
    const std::uint16_t id = r.u16();
    const SoundLayout layout = layoutFrom(r.u8());
    const std::uint32_t sampleCount = r.u32();
    if (r.failed() || m_soundById.contains(id)) {
        return;
    }
    SwfSound sound;
    sound.id = id;
    sound.name = "sound " + std::to_string(id);
    sound.layout = layout;
    sound.sampleCount = sampleCount;
    const auto data = r.bytes(r.remaining());
    sound.data.assign(data.begin(), data.end());
    m_soundById[id] = m_movie.sounds.size();
    m_movie.sounds.push_back(std::move(sound));
}

void Parser::startSound(std::uint16_t id, ByteReader& r) {
    const std::uint8_t flags = r.u8();
    if (r.failed() || (flags & 0x20)) { // SyncStop stops the sound instead of starting it
        return;
    }
    m_starts.push_back({m_frame, id, {}});
}

void Parser::names(ByteReader& r) {
    const std::uint16_t count = r.u16();
    for (std::uint16_t i = 0; i < count && !r.failed(); ++i) {
        const std::uint16_t id = r.u16();
        std::string name = r.cstring();
        if (!r.failed()) {
            m_idByName[std::move(name)] = id;
        }
    }
}

void Parser::finishStream() {
    if (m_stream.blocks.empty()) {
        return;
    }
    SwfSound sound;
    sound.name = "stream";
    sound.layout = m_stream.layout;
    for (auto b : m_stream.blocks) {
        sound.blocks.push_back(sound.data.size());
        sound.data.insert(sound.data.end(), b.begin(), b.end());
    }
    m_movie.frameSounds.push_back({m_stream.firstFrame, m_movie.sounds.size()});
    m_movie.sounds.push_back(std::move(sound));
}

void Parser::resolve() {
    for (auto& [name, id] : m_idByName) {
        if (auto it = m_soundById.find(id); it != m_soundById.end()) {
            m_movie.sounds[it->second].name = name;
        }
    }
    for (const Start& s : m_starts) {
        std::uint16_t id = s.id;
        if (!s.name.empty()) {
            auto named = m_idByName.find(s.name);
            if (named == m_idByName.end()) {
                continue;
            }
            id = named->second;
        }
        if (auto it = m_soundById.find(id); it != m_soundById.end()) {
            m_movie.frameSounds.push_back({s.frame, it->second});
        }
    }
    // Frame order, and within a frame the order of the tags (the stream was added first).
    std::vector<std::pair<SwfFrameSound, std::size_t>> order;
    for (std::size_t i = 0; i < m_movie.frameSounds.size(); ++i) {
        order.emplace_back(m_movie.frameSounds[i], i);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.frame, a.second) < std::tie(b.first.frame, b.second);
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
        m_movie.frameSounds[i] = order[i].first;
    }
}

} // namespace

std::optional<SwfMovie> SwfReader::read(std::span<const std::uint8_t> bytes,
                                        const SwfLimits& limits) {
    auto container = SwfContainer::open(bytes, limits);
    if (!container) {
        return std::nullopt;
    }
    SwfMovie movie;
    movie.form = container->form;
    movie.version = container->version;
    movie.fileLength = container->fileLength;
    Parser parser(movie, limits.maxSpriteDepth);
    if (!parser.run(container->body)) {
        return std::nullopt;
    }
    return movie;
}

} // namespace orvid::swf
