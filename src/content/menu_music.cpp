#include "content/menu_music.hpp"

namespace content {

void MenuMusic::lateUpdate() {
    engine::AudioSource* source = music.get();
    if (!source) return;
    if (source->playOnAwake && !source->isPlaying()) source->play();
    if (!source->playOnAwake && source->isPlaying()) source->pause();  // switched back on, it goes on from there
}

}  // namespace content
