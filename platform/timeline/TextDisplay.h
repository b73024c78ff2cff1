#pragma once

#include "platform/timeline/DisplayObject.h"

#include <string>

namespace orvid {

/// A text field whose text is set and read, and that can be hidden.
class TextDisplay : public DisplayObject {
public:
    TextDisplay() = default;
    explicit TextDisplay(std::string text) { setText(std::move(text)); }
    [[nodiscard]] std::string kind() const override { return "TextDisplay"; }
    [[nodiscard]] const std::string& text() const { return look().text; }
    void setText(std::string text) { look().text = std::move(text); }
};

} // namespace orvid
