#pragma once

#include "platform/timeline/Image.h"

#include <cstdint>
#include <vector>

namespace orvid {

/// The pictures of a signing video of the sample lessons: a stylised person, drawn with Cairo
/// on a light tint of the shirt's colour, whose hands make one sign after another, each sign
/// `framesPerSign` pictures long at 24 a second, the face mouthing along.
class SigningFigure {
public:
    /// The design space in which the figure stands; pictures are scaled from it.
    static constexpr double designWidth = 256, designHeight = 192;
    /// The colours (0xRRGGBB) of the skin and the shirt, and the middle of the face in the
    /// design space.
    static constexpr std::uint32_t skin = 0xE2A77E, shirt = 0x1B7FA6;
    static constexpr double faceX = 128, faceY = 56;

    /// A figure drawn into pictures of `width` x `height` pixels.
    SigningFigure(int width, int height);

    /// One picture for each frame of `signs` signs.
    [[nodiscard]] std::vector<Image> pictures(int signs, int framesPerSign) const;

private:
    struct Point {
        double x, y;
    };
    struct Hands {
        Point left, right;
    };
    /// Where the hands stand `frame` frames into sign `sign`.
    [[nodiscard]] static Hands hands(int sign, int frame);
    /// What does not move: the backdrop, the body and the head.
    [[nodiscard]] Image still() const;
    /// `still` with the face's features and the arms drawn over it.
    [[nodiscard]] Image draw(const Image& still, const Hands& hands, double mouth,
                             bool blink) const;

    int m_width, m_height;
};

} // namespace orvid
