#pragma once

extern "C" {
#include <libavutil/log.h>
}

#include <mutex>

namespace orvid::movie {

/// Keeps FFmpeg's libraries from writing to standard error: a broken movie is shown as
/// nothing, not reported.
inline void quietLibav() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace orvid::movie
