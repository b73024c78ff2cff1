#include "lessons/BusyIndicator.h"

namespace orvid {

BusyIndicator::BusyIndicator() : TimelineClip(frames) {
    look().textSize = 34;
    look().textColor = Color::rgb(0x1e6fd9);
}

void BusyIndicator::frameShown(int frame) {
    // Four dots, the bright one moving every three frames.
    const int lit = ((frame - 1) / 3) % 4;
    std::string dots;
    for (int i = 0; i < 4; ++i) {
        dots += i == lit ? "\u25cf" : "\u25cb";
        if (i < 3) {
            dots += ' ';
        }
    }
    look().text = dots;
}

} // namespace orvid
