/*
 * Shows one movie beside a column of pick buttons. Clicks and the first frame shown both lead to
 * choose, which builds the movie, swaps it for the child named "movie" and restyles the buttons.
 * The name of the movie showing is the shared state: it stays empty until a choice succeeds, and
 * the button marks are derived from it.
 */
#include "say_movie/SayMovieShelf.h"

#include "platform/timeline/Button.h"
#include "say_movie/SayMovies.h"

#include <algorithm>

namespace orvid {

namespace {

constexpr Color kPlate = Color::rgb(0x2b3a4a);
constexpr Color kChosenPlate = Color::rgb(0x101820);
constexpr Color kInk = Color::rgb(0xffffff);

std::string buttonName(std::size_t index) {
    return "pick" + std::to_string(index + 1);
}

} // namespace

SayMovieShelf::SayMovieShelf(std::vector<std::string> names, const Rect& bounds)
    : TimelineClip(1), m_names(std::move(names)) {
    setBounds(bounds);
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        const Rect box{0, static_cast<double>(i) * (buttonHeight + gap), columnWidth, buttonHeight};
        place(buttonName(i), 1, 1, [this, box, name = m_names[i]] {
            auto b = make<Button>(box);
            // A shared pointer here would form a cycle from shelf to button to handler.
            // weak_from_this is empty until a shared_ptr owns the shelf, so the factory has to run
            // after construction.
            b->on(EventType::Click, "choose", [weak = weak_from_this(), name](const Event&) {
                if (auto self = std::static_pointer_cast<SayMovieShelf>(weak.lock())) {
                    self->choose(name);
                }
            });
            return b;
        });
    }
}

DisplayObject::Values SayMovieShelf::values() const {
    std::string movies;
    for (const auto& n : m_names) {
        movies += (movies.empty() ? "" : ",") + n;
    }
    return {{"movies", movies}, {"showing", m_showing}};
}

Rect SayMovieShelf::playerBox() const {
    // A shelf 1280 wide leaves 1024 from x = 256; one narrower than 256 gets width 0, not a
    // negative one.
    const double x = columnWidth + gap;
    return {x, 0, std::max(0.0, width() - x), height()};
}

void SayMovieShelf::frameShown(int /*frame*/) {
    // Later calls find a movie showing and leave it running.
    if (m_showing.empty() && !m_names.empty()) {
        choose(m_names.front());
    }
}

void SayMovieShelf::choose(const std::string& name) {
    if (std::find(m_names.begin(), m_names.end(), name) == m_names.end()) {
        return;
    }
    const Rect box = playerBox();
    // Built before the old movie is removed, so a name that yields no movie leaves the present one
    // in place. Choosing the movie already showing rebuilds it, which is what restarts it.
    auto movie = makeSayMovie(name, box.w, box.h);
    if (!movie) {
        return;
    }
    if (auto old = childByName("movie")) {
        removeChild(*old);
    }
    movie->setName("movie");
    movie->setPosition(box.x, box.y);
    // Has to be set before markChosen, which compares each name with it.
    m_showing = name;
    markChosen();
    addChild(movie);
}

void SayMovieShelf::markChosen() {
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        auto b = childByName(buttonName(i));
        if (!b) {
            continue;
        }
        const bool chosen = m_names[i] == m_showing;
        Look& l = b->look();
        l.fill = chosen ? kChosenPlate : kPlate;
        l.stroke = kInk;
        l.strokeWidth = chosen ? 4 : 0;
        l.radius = 14;
        l.textColor = kInk;
        l.textSize = 22;
        l.bold = chosen;
        l.text = (chosen ? "\u25B6 " : "") + sayMovieTitle(m_names[i]);
    }
}

} // namespace orvid
