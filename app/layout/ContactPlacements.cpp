#include "app/layout/ContactPlacements.h"

namespace orvid {

ScreenContent contactPlacements(std::string_view, const AppSettings&) {
    return {};
}

} // namespace orvid
