#pragma once

#include "platform/services/FileStore.h"
#include "platform/timeline/DisplayObject.h"
#include "platform/timeline/TimelineClip.h"

#include <memory>

namespace orvid {

/// How a movie is loaded: no policy-file check, the application's own class domain, and the
/// movie's code imported (this engine has no runtime for movie code; see the reader).
struct LoadSettings {
    bool checkPolicyFile = false;
    bool applicationDomain = true;
    bool allowCodeImport = true;
};

/// A display object that loads a lesson movie from bytes and shows it as its child. The load
/// returns at once; the movie appears on a later turn of the loop (nothing of the outcome is
/// reported). Broken bytes leave the loader empty.
class MovieLoader : public DisplayObject {
public:
    MovieLoader();
    ~MovieLoader() override;
    [[nodiscard]] std::string kind() const override { return "MovieLoader"; }

    /// Starts loading the movie in `bytes` (a copy is kept); an earlier movie is unloaded.
    void loadBytes(Bytes bytes, const LoadSettings& settings = {});
    /// Stops the shown movie's frames and sounds and releases it.
    void unload();
    /// The shown movie, or null before it is loaded, after unload, or for broken bytes.
    [[nodiscard]] std::shared_ptr<TimelineClip> content() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace orvid
