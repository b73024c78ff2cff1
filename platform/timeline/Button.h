#pragma once

#include "platform/timeline/DisplayObject.h"

namespace orvid {

/// An object that takes pointer input: hit testing finds it, and press, release, click,
/// roll-over, roll-out and pointer-leaves are aimed at it.
class Button : public DisplayObject {
public:
    Button() { setInteractive(true); }
    explicit Button(const Rect& bounds) : Button() { setBounds(bounds); }
    [[nodiscard]] std::string kind() const override { return "Button"; }
};

} // namespace orvid
