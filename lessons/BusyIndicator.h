#pragma once

#include "platform/timeline/TimelineClip.h"

namespace orvid {

/// A busy indicator: a row of dots whose bright dot walks along while it plays.
class BusyIndicator final : public TimelineClip {
public:
    static constexpr int frames = 12;

    BusyIndicator();
    [[nodiscard]] std::string kind() const override { return "BusyIndicator"; }

protected:
    void frameShown(int frame) override;
};

} // namespace orvid
