#pragma once

namespace orvid {

/// Keeps the sound libraries that SDL tries on its way to a device from printing their own
/// failures: on a machine without sound the fall-back to silence is expected and says nothing.
/// Call before SDL's audio starts; it acts once per process.
void quietAudioLibraries();

} // namespace orvid
