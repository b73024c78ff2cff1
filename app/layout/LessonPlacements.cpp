#include "app/layout/LessonPlacements.h"

namespace orvid {

std::vector<Placement> lessonPlacements(std::string_view, const AppSettings&) { return {}; }

} // namespace orvid
