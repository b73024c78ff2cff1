#pragma once

#include "platform/timeline/Button.h"
#include "platform/timeline/TimelineClip.h"

#include <memory>
#include <string>

namespace orvid {

/// Places the inner button `name` of a control over the control's whole box on all its frames,
/// and makes frame 1 register `handler` (a member of the control) for its click under `key`.
/// The handler holds the control weakly: a click after the control went does nothing.
template <class Control>
void armInnerButton(Control& control, const std::string& name, const std::string& key,
                    void (Control::*handler)(const Event&)) {
    const double w = control.width(), h = control.height();
    control.place(name, 1, control.totalFrames(), [w, h] {
        return make<Button>(Rect{0, 0, w, h});
    });
    control.setScript(1, [&control, name, key, handler] {
        auto btn = control.childByName(name);
        if (!btn) {
            return;
        }
        btn->on(EventType::Click, key, weakHandler(control, handler));
    });
}

} // namespace orvid
