#pragma once

#include "platform/timeline/Button.h"

#include <string>

namespace orvid {

/// A control face of a Say movie: a rounded key with a drawn symbol and a caption. The faces
/// differ only in their symbol and caption.
class SayButton : public Button {
public:
    enum class Symbol { Rewind, FastForward, Pause, Play, Replay };

    SayButton(Symbol symbol, std::string caption, const Rect& bounds);

    [[nodiscard]] std::string kind() const override { return "SayButton"; }
    [[nodiscard]] Values values() const override;
    [[nodiscard]] Symbol symbol() const { return m_symbol; }
    [[nodiscard]] const std::string& caption() const { return m_caption; }
    /// Draws the key, its symbol and its caption.
    void paint(Painter& painter, const Rect& bounds) const override;

private:
    Symbol m_symbol;
    std::string m_caption;
};

} // namespace orvid
