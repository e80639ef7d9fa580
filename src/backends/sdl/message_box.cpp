/*
 * Shows an SDL error box with no parent window, turning SDL's zero for success into true.
 */
#include "backends/sdl/message_box.hpp"

#include <SDL.h>

namespace backends {

bool showErrorBox(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace backends
