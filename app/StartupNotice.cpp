#include "app/StartupNotice.h"

#include <SDL.h>

#include <iostream>

namespace lumora {

void showStartupNotice(const std::string& text, bool windowed)
{
    std::cerr << text;
    if (windowed)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "lumora", text.c_str(), nullptr);
}

} // namespace lumora
