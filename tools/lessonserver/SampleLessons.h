#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvid {

/// One sample lesson: a lesson file of the catalogue made by the project's own movie writer.
struct SampleLesson {
    std::string fileName;
    std::vector<std::uint8_t> bytes;
};

/// The sample lessons of the project's lesson server: a handful of the catalogue's lesson
/// files (both versions of `brief`, `Deaf_L01`, `Blind_L01` and `Autism_L01`), each a short
/// movie in its category's colour: a card with the lesson's title, then parts of two seconds,
/// each labelled, with its heading, a few words and a picture that sways beside them (a hand
/// in the sign versions) and, in the sound versions, a tone. The same bytes every time, so
/// that their digests stay.
[[nodiscard]] std::vector<SampleLesson> sampleLessons();

/// Writes the sample lessons and their manifest `SHA256SUMS` into `folder`, making it when it
/// is missing; false, with `error` set, when a file cannot be written.
bool writeSampleLessons(const std::filesystem::path& folder, std::string& error);

} // namespace orvid
