/*
 * Makes handlers that own their address and look up the stage at click time; without a target,
 * stage or opener they do nothing.
 */
#include "navigation/OutsideAddress.h"

#include "platform/timeline/DisplayObject.h"
#include "platform/timeline/Stage.h"

namespace orvid {

Handler openAddress(std::string address) {
    return [address = std::move(address)](const Event& e) {
        Stage* stage = e.target ? e.target->home() : nullptr;
        if (stage && stage->services().urls) {
            stage->services().urls->open(address);
        }
    };
}

} // namespace orvid
