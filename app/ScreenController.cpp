/*
 * Drives a long timeline clip whose scripted frames halt it on arrival. The constructor ties
 * start-up to frame 1 and one shared arrival script to the other listed frames. Start-up leads
 * through Permissions to onStage, which fixes the file path and then listens for clicks; a click
 * asks for the permission on that path. Services are looked up through the stage at each use, so
 * without a stage those calls are skipped. Callbacks handed to the stage and the services hold the
 * controller weakly, so they do not keep it alive.
 */
#include "app/ScreenController.h"

#include "platform/timeline/Stage.h"

namespace orvid {

namespace {

// Must stay ascending, as the constructor passes the last entry, 153, to the TimelineClip base.
// The first loop gives 52 frames, the next two give 5 each and the literal list gives 3, which
// makes 65 arrival frames after frame 1.
std::vector<int> makeScriptedFrames() {
    std::vector<int> frames{1};
    for (int f = 3; f <= 105; f += 2) {
        frames.push_back(f);
    }
    for (int f = 111; f <= 119; f += 2) {
        frames.push_back(f);
    }
    for (int f = 124; f <= 132; f += 2) {
        frames.push_back(f);
    }
    for (int f : {149, 151, 153}) {
        frames.push_back(f);
    }
    return frames;
}

Services* servicesOf(const DisplayObject& o) {
    Stage* stage = o.home();
    return stage ? &stage->services() : nullptr;
}

} // namespace

const std::vector<int>& ScreenController::scriptedFrames() {
    static const std::vector<int> frames = makeScriptedFrames();
    return frames;
}

ScreenController::ScreenController() : TimelineClip(scriptedFrames().back()) {
    setName("ScreenController");
    setSize(1280, 720);
    for (int f : scriptedFrames()) {
        if (f == 1) {
            setScript(f, [this] { startUp(); });
        } else {
            setScript(f, [this] { arrive(); });
        }
    }
}

DisplayObject::Values ScreenController::values() const {
    return {{"screen", currentLabel()}};
}

std::weak_ptr<ScreenController> ScreenController::weakSelf() {
    // shared_from_this() throws std::bad_weak_ptr unless a shared_ptr already owns the controller,
    // so this cannot be called from the constructor; the frame scripts set there capture `this`
    // instead.
    return std::static_pointer_cast<ScreenController>(shared_from_this());
}

void ScreenController::startUp() {
    halt();
    if (Services* s = servicesOf(*this)) {
        if (s->mixer) {
            s->mixer->stopAll();
        }
        if (s->system) {
            s->system->setFullScreen();
        }
    }
    Permissions();
    if (Services* s = servicesOf(*this); s && s->lifecycle) {
        // The lifecycle service outlives the controller in tests; the handlers hold it weakly.
        auto self = weakSelf();
        s->lifecycle->on(LifecycleEvent::Activate, "handleActivate", [self] {
            if (auto c = self.lock()) {
                c->handleActivate();
            }
        });
        s->lifecycle->on(LifecycleEvent::Deactivate, "handleDeactivate", [self] {
            if (auto c = self.lock()) {
                c->handleDeactivate();
            }
        });
        s->lifecycle->on(LifecycleEvent::KeyDown, "handleKeys", [self] {
            if (auto c = self.lock()) {
                c->handleKeys();
            }
        });
    }
}

void ScreenController::arrive() {
    halt();
    if (Services* s = servicesOf(*this); s && s->mixer) {
        s->mixer->stopAll();
    }
}

void ScreenController::Permissions() {
    // When the controller is already on the stage, waiting for the added event would miss this
    // arrival, so the handler is called directly with an event built here.
    if (onStage()) {
        onStage(Event{EventType::AddedToStage, this});
        return;
    }
    auto self = weakSelf();
    on(EventType::AddedToStage, "onStage", [self](const Event& e) {
        if (auto c = self.lock()) {
            c->onStage(e);
        }
    });
}

void ScreenController::onStage(const Event& /*added*/) {
    // Removing the handler first makes this a one-time step: adding the controller to a stage
    // again does not repeat the set-up through it.
    off(EventType::AddedToStage, "onStage");
    Services* s = servicesOf(*this);
    if (s && s->files) {
        m_F = s->files->resolve(s->files->applicationStorageDirectory(), permissionFileName);
    } else {
        m_F = fallbackPermissionPath;
    }
    // The permission-status event of F reaches onPerm through the request's callback (see
    // onClick); there is nothing to register on the file object itself.
    if (Stage* stage = home()) {
        auto self = weakSelf();
        stage->onSurface(EventType::Click, "onClick", [self](const Event& e) {
            if (auto c = self.lock()) {
                c->onClick(e);
            }
        });
    }
}

void ScreenController::onClick(const Event& /*click*/) {
    Services* s = servicesOf(*this);
    // m_F is empty until onStage has run, and without a path there is nothing to ask for.
    if (!s || !s->system || m_F.empty()) {
        return;
    }
    auto self = weakSelf();
    s->system->requestStoragePermission(m_F, [self](bool granted) {
        if (auto c = self.lock()) {
            c->onPerm(granted);
        }
    });
}

void ScreenController::onPerm(bool /*granted*/) {}

void ScreenController::setVolume(double volume) {
    if (Services* s = servicesOf(*this); s && s->mixer) {
        s->mixer->setVolume(volume);
    }
}

void ScreenController::handleActivate() {
    setVolume(1);
    if (Services* s = servicesOf(*this); s && s->system) {
        s->system->keepScreenOn();
    }
}

void ScreenController::handleDeactivate() {
    setVolume(0);
}

void ScreenController::handleKeys() {
    Services* s = servicesOf(*this);
    if (!s) {
        return;
    }
    if (s->mixer) {
        s->mixer->stopAll();
    }
    if (s->lifecycle) {
        s->lifecycle->quit(0);
    }
}

} // namespace orvid
