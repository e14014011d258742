#include "app/StartupNotice.h"

#include <SDL2/SDL.h>

#include <iostream>

namespace lumora {

void showStartupNotice(const StartupNotice& notice)
{
    std::cerr << notice.text;
    if (notice.inABox)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "lumora", notice.text.c_str(), nullptr);
}

} // namespace lumora
