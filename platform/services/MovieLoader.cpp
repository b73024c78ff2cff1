#include "platform/services/MovieLoader.h"

namespace orvid {

// The reader arrives with the movie loader proper; until then nothing loads.
struct MovieLoader::Impl {};

MovieLoader::MovieLoader() : m_impl(std::make_unique<Impl>()) {}
MovieLoader::~MovieLoader() = default;
void MovieLoader::loadBytes(Bytes, const LoadSettings&) {}
void MovieLoader::unload() {}
std::shared_ptr<TimelineClip> MovieLoader::content() const { return nullptr; }

} // namespace orvid
