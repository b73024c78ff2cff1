/*
 * Passes each piece of a body to a write stream and then a digest; the first failure in take()
 * drops the stream, so later pieces and store() fail too.
 */
#include "lessons/IncomingLesson.h"

namespace orvid {

IncomingLesson::IncomingLesson(std::unique_ptr<FileWriteStream> file,
                               std::optional<std::string> reference)
    : m_file(std::move(file)), m_reference(std::move(reference)) {}

bool IncomingLesson::take(std::span<const std::uint8_t> piece) {
    m_size += piece.size();
    if (!m_file || m_size > LessonIntegrityCheck::maxFileBytes || !m_file->write(piece)) {
        m_file.reset();
        return false;
    }
    m_digest.update(piece);
    return true;
}

bool IncomingLesson::store() {
    // Moving the stream out means a second store() finds none and returns false.
    auto file = std::move(m_file);
    return file && LessonIntegrityCheck::matches(m_digest.finish(), m_reference) && file->commit();
}

} // namespace orvid
