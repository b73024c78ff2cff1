/*
 * Delivers events to a snapshot of their listeners, stopping once quit() has stored a status; the
 * first status stays.
 */
#include "platform/services/AppLifecycle.h"

namespace orvid {

void AppLifecycle::emit(LifecycleEvent event) {
    for (const auto& fn : m_listeners.snapshot(event)) {
        if (quitRequested()) {
            return;
        }
        (*fn)();
    }
}

void AppLifecycle::quit(int status) {
    if (!m_exitStatus) {
        m_exitStatus = status;
    }
}

} // namespace orvid
