/*
 * Declares the PrintTo overloads in the records' own namespace, because GoogleTest finds them by
 * argument-dependent lookup; a test that compares these records needs the header included, or
 * GoogleTest falls back to some other way of printing them.
 */
#pragma once

#include "platform/swf/SwfCharacters.h"

#include <ostream>

// Readable GoogleTest output for the movie model's records.
namespace orvid::swf {

void PrintTo(const Rgba& c, std::ostream* os);
void PrintTo(const Matrix& m, std::ostream* os);
void PrintTo(const ColorTransform& cx, std::ostream* os);
void PrintTo(const ShapeEdge& e, std::ostream* os);
void PrintTo(const GradientStop& s, std::ostream* os);
void PrintTo(const FillStyle& f, std::ostream* os);
void PrintTo(const LineStyle& l, std::ostream* os);
void PrintTo(const DisplayOp& op, std::ostream* os);
void PrintTo(const Action& a, std::ostream* os);
void PrintTo(const SoundInfo& info, std::ostream* os);
void PrintTo(const TextRecord& r, std::ostream* os);

} // namespace orvid::swf
