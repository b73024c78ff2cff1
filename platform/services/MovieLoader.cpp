#include "platform/services/MovieLoader.h"

#include "platform/movie/SoundDecoder.h"
#include "platform/services/WorkerThread.h"
#include "platform/swf/SwfReader.h"
#include "platform/timeline/Stage.h"

namespace orvid {

namespace {

/// Reads a movie and decodes its sounds, within the caps the input's size allows.
std::shared_ptr<swf::SwfMovie> readMovie(const Bytes& bytes) {
    const swf::SwfLimits limits;
    auto read = swf::SwfReader::read(bytes, limits);
    if (!read) {
        return nullptr;
    }
    movie::decodeSounds(*read, limits.maxSoundBytes(bytes.size()));
    return std::make_shared<swf::SwfMovie>(std::move(*read));
}

} // namespace

struct MovieLoader::Impl {
    Stage* stage = nullptr;
    // The bytes of a load not yet read. The posted task holds them only weakly, so that an
    // unload, a newer load or the loader's end turns a late task into nothing.
    std::shared_ptr<Bytes> pending;
    bool posted = false;
    std::shared_ptr<LoadedMovie> movie;
    std::vector<Sound> sounds;
};

MovieLoader::MovieLoader() : MovieLoader(nullptr) {}

MovieLoader::MovieLoader(Stage* stage) : m_impl(std::make_unique<Impl>()) {
    m_impl->stage = stage;
    // A loader that entered a tree before that tree reached the stage learns its stage only
    // when the tree joins it; a load started meanwhile is posted then.
    on(EventType::AddedToStage, "MovieLoader.schedule", [this](const Event&) { schedule(); });
}

MovieLoader::~MovieLoader() = default;

void MovieLoader::loadBytes(Bytes bytes, const LoadSettings& /*settings*/) {
    unload();
    m_impl->pending = std::make_shared<Bytes>(std::move(bytes));
    schedule();
}

void MovieLoader::start() {
    schedule();
}

void MovieLoader::schedule() {
    Stage* stage = m_impl->stage ? m_impl->stage : home();
    if (!stage || !m_impl->pending || m_impl->posted) {
        return; // without a stage yet, the load is posted when the loader enters one
    }
    m_impl->posted = true;
    std::weak_ptr<DisplayObject> self = weak_from_this();
    std::weak_ptr<Bytes> ticket = m_impl->pending;
    // Runs on the loop: the result counts only while it is still the loader's current load.
    auto deliver = [self, ticket](const std::shared_ptr<swf::SwfMovie>& movie) {
        auto loader = std::static_pointer_cast<MovieLoader>(self.lock());
        auto bytes = ticket.lock();
        if (loader && bytes && loader->m_impl->pending == bytes) {
            loader->show(movie.get());
        }
    };
    WorkerThread* worker = stage->services().worker;
    if (!worker) {
        stage->post([ticket, deliver] {
            if (auto bytes = ticket.lock()) {
                deliver(readMovie(*bytes));
            }
        });
        return;
    }
    EventQueue* events = stage->services().events;
    worker->run([ticket, deliver, events] {
        auto bytes = ticket.lock(); // an unload before the work began leaves nothing to read
        if (!bytes) {
            return;
        }
        auto result = readMovie(*bytes);
        bytes.reset();
        events->post([deliver, result] { deliver(result); });
    });
}

void MovieLoader::show(swf::SwfMovie* read) {
    m_impl->pending.reset();
    m_impl->posted = false;
    if (!read) {
        return;
    }
    swf::SwfMovie& src = *read;
    auto movie = std::make_shared<LoadedMovie>(src.frames, src.stage.widthPx(),
                                               src.stage.heightPx(), Color::rgb(src.background));
    for (auto& [frame, label] : src.labels) {
        movie->addLabel(label, frame);
    }
    std::vector<Sound> sounds;
    sounds.reserve(src.sounds.size());
    for (auto& s : src.sounds) {
        auto data = std::make_shared<SoundData>();
        data->name = s.name;
        data->sampleRate = s.sampleRate;
        data->channels = s.channels;
        data->samples = std::move(s.samples);
        sounds.push_back(std::move(data));
    }
    for (const auto& fs : src.frameSounds) {
        if (!sounds[fs.sound]->samples.empty()) { // a sound that did not decode plays nothing
            movie->addFrameSound(fs.frame, sounds[fs.sound]);
        }
    }
    m_impl->movie = movie;
    m_impl->sounds = std::move(sounds);
    addChild(movie); // enters its frame 1 and queues that frame's sounds
}

void MovieLoader::unload() {
    m_impl->pending.reset();
    m_impl->posted = false;
    auto movie = std::move(m_impl->movie);
    if (!movie) {
        return;
    }
    removeChild(*movie);
    movie->halt();
    Stage* stage = m_impl->stage ? m_impl->stage : home();
    if (stage && stage->services().mixer) {
        for (const auto& s : m_impl->sounds) {
            stage->services().mixer->stop(*s);
        }
    }
    m_impl->sounds.clear();
}

std::shared_ptr<TimelineClip> MovieLoader::content() const {
    return m_impl->movie;
}

bool MovieLoader::loading() const {
    return m_impl->pending != nullptr;
}

} // namespace orvid
