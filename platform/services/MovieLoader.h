#pragma once

#include "platform/services/FileStore.h"
#include "platform/services/LoadedMovie.h"
#include "platform/timeline/DisplayObject.h"
#include "platform/timeline/TimelineClip.h"

#include <memory>

namespace orvid {

class Stage;
namespace swf {
struct SwfMovie;
}

/// How a movie is loaded: no policy-file check, the application's own class domain, and the
/// movie's code imported. This engine has no runtime for a movie's own code, so the settings
/// change nothing of what is shown.
struct LoadSettings {
    bool checkPolicyFile = false;
    bool applicationDomain = true;
    bool allowCodeImport = true;
};

/// A display object that loads a lesson movie from bytes and shows it as its child. The load
/// returns at once; the movie is read on a later turn of the loop, or on the services' worker
/// thread with the result posted back, and appears then, at its frame 1, playing on the
/// stage's tick (nothing of the outcome is reported). Broken bytes leave the loader empty.
/// Like every display object it is held by a shared pointer.
class MovieLoader : public DisplayObject {
public:
    /// A loader that reaches its stage once it is added to the stage's tree.
    MovieLoader();
    /// A loader that posts its loads to this stage even before it is added anywhere.
    explicit MovieLoader(Stage* stage);
    ~MovieLoader() override;
    [[nodiscard]] std::string kind() const override { return "MovieLoader"; }

    /// Starts loading the movie in `bytes`, which the loader shares (they are not copied) until
    /// the movie is read; an earlier movie or pending load is unloaded.
    void loadBytes(SharedBytes bytes, const LoadSettings& settings = {});
    /// Stops the shown movie's frames and sounds and releases it; a pending load is cancelled.
    void unload();
    /// The shown movie, or null before it is loaded, after unload, or for broken bytes.
    [[nodiscard]] std::shared_ptr<TimelineClip> content() const;
    /// Whether a load was started and has not been read yet.
    [[nodiscard]] bool loading() const;

protected:
    void start() override;

private:
    void schedule();
    void show(swf::SwfMovie* movie, std::size_t inputSize);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace orvid
