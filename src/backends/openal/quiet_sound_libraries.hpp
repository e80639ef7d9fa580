#pragma once
// On a machine without a sound card, ALSA and OpenAL each print several lines of
// their own before the game says "no sound output device" once. This keeps them
// quiet, unless the log shows debug lines or the player set ALSOFT_LOGLEVEL.

namespace backends {

// Call before the first OpenAL call; calling it again does nothing more.
void quietSoundLibraries();

}  // namespace backends
