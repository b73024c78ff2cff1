#pragma once

#include "lessons/LessonIntegrityCheck.h"
#include "platform/services/FileStore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace orvid {

/// The body of one lesson download on its way to the write location: each piece goes to the
/// file store's write stream as it arrives and through the digest on the way, so that nothing
/// of it stays in memory and the check needs no second read. The lesson file changes only
/// when store() finds that the whole body passes the integrity check.
class IncomingLesson {
public:
    /// A body for `file` (null: one that cannot be written) checked against `reference`.
    IncomingLesson(std::unique_ptr<FileWriteStream> file, std::optional<std::string> reference);

    /// Takes the next piece; false when it cannot be kept (the download then fails).
    bool take(std::span<const std::uint8_t> piece);
    /// Checks the whole body and, when it passes, puts it at the write location, flushed.
    /// True only when the lesson is stored; otherwise nothing of the body is left anywhere.
    bool store();

private:
    std::unique_ptr<FileWriteStream> m_file;
    std::optional<std::string> m_reference;
    LessonIntegrityCheck::Sha256 m_digest;
    std::uint64_t m_size = 0;
};

} // namespace orvid
