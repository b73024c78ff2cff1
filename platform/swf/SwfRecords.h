#pragma once

#include "platform/swf/ByteReader.h"
#include "platform/swf/SwfBudget.h"
#include "platform/swf/SwfCharacters.h"

#include <optional>

// The small records that many tags share, read from a ByteReader. Each leaves the reader failed
// when the data ends early; callers check once after a group of fields.

namespace orvid::swf {

SwfRect readRect(ByteReader& r);
Rgba readRgb(ByteReader& r);
Rgba readRgba(ByteReader& r);
/// MATRIX: the scale and rotate-skew terms are 16.16 fixed point, the translation in twips.
Matrix readMatrix(ByteReader& r);
/// CXFORM (`alpha` false) or CXFORMWITHALPHA: multiply terms are 8.8 fixed point.
ColorTransform readColorTransform(ByteReader& r, bool alpha);
/// SOUNDINFO; the envelope's points count against `budget`.
SoundInfo readSoundInfo(ByteReader& r, Budget& budget);
/// Steps over a FILTERLIST; false when a filter is unknown or cut short.
bool skipFilters(ByteReader& r);

/// PlaceObject (version 1), PlaceObject2 or PlaceObject3; nothing when the record is broken or
/// neither places nor modifies. Filters and clip actions are stepped over or left unread.
std::optional<DisplayOp> readPlaceObject(ByteReader& r, int version);

/// An ACTIONRECORD list up to its end action (or the data's end), keeping only the actions that
/// the player runs; a record cut short ends the list.
ActionList readActions(ByteReader& r, Budget& budget);

} // namespace orvid::swf
