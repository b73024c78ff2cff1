#pragma once

#include "platform/timeline/TimelineClip.h"

#include <string>
#include <vector>

namespace orvid {

/// A few Say movies offered on one screen: a column of buttons, one for each movie, and the
/// chosen movie beside them, playing from its start. The first movie is chosen when the shelf
/// is made; a button chooses its movie anew, from its start. The chosen button says so by its
/// mark and caption, not by its colour alone.
class SayMovieShelf : public TimelineClip {
public:
    static constexpr double columnWidth = 240;
    static constexpr double buttonHeight = 76;
    static constexpr double gap = 16;

    /// The movies `names` (names of the package's Say movies) in a shelf of `bounds`.
    SayMovieShelf(std::vector<std::string> names, const Rect& bounds);

    [[nodiscard]] std::string kind() const override { return "SayMovieShelf"; }
    [[nodiscard]] Values values() const override;
    [[nodiscard]] const std::vector<std::string>& movies() const { return m_names; }
    /// The movie shown now ("" before the shelf started).
    [[nodiscard]] const std::string& showing() const { return m_showing; }
    /// Shows that movie from its start in place of the one shown; a name not on the shelf
    /// changes nothing.
    void choose(const std::string& name);

protected:
    void frameShown(int frame) override;

private:
    [[nodiscard]] Rect playerBox() const;
    void markChosen();

    std::vector<std::string> m_names;
    std::string m_showing;
};

} // namespace orvid
