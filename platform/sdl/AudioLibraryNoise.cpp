#include "platform/sdl/AudioLibraryNoise.h"

#include <dlfcn.h>

namespace orvid {

namespace {

// ALSA's error handler type: file, line, function, error number, then a printf format.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void quietAudioLibraries() {
    static const bool done = [] {
        // SDL loads ALSA itself when it tries it; loaded here first, the same library gets a
        // silent error handler, and stays loaded so that SDL finds it set.
        if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
            if (auto set = reinterpret_cast<AlsaSetErrorHandler>(
                    dlsym(alsa, "snd_lib_error_set_handler"))) {
                set(&ignoreAlsaError);
            }
        }
        return true;
    }();
    (void)done;
}

} // namespace orvid
