#include "app/layout/PresentationPlacements.h"

namespace orvid {

ScreenContent presentationPlacements(std::string_view, const AppSettings&) {
    return {};
}

} // namespace orvid
