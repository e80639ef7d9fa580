#include "backends/openal/quiet_sound_libraries.hpp"

#include <dlfcn.h>

#include <cstdlib>

#include "platform/log/log.hpp"

namespace backends {
#ifndef __EMSCRIPTEN__
namespace {

// ALSA's error handler type (snd_lib_error_handler_t).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace
#endif

void quietSoundLibraries() {
    static bool done = false;
    if (done || engine::logLevel() == engine::LogLevel::debug) return;
    done = true;
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);  // OpenAL reads it when it first starts; a value set by hand stays
#ifndef __EMSCRIPTEN__  // a browser has no ALSA, and no dlopen to look for it with
    // OpenAL opens ALSA itself, at run time, and ALSA may be missing altogether. The library stays
    // loaded: the handler lives in it, and OpenAL's own dlopen gets the same copy.
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(ignoreAlsaError);
    }
#endif
}

}  // namespace backends
