#include "engine/render/desktop/DesktopMessageBox.h"

#include <SDL2/SDL.h>

namespace engine {

bool DesktopMessageBox::ShowError(const std::string& title, const std::string& text, std::string* reason)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0)
        return true;
    if (reason) *reason = SDL_GetError();
    return false;
}

}  // namespace engine
