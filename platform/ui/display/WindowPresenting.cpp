#include "platform/ui/display/WindowPresenting.h"

#include "platform/foundation/Log.h"
#include "platform/media/GlesContext.h"

#include <SDL.h>

namespace lumora {

WindowPresenting presentingFor(const std::string& glRenderer)
{
    return glRenderer.empty() || GlesContext::rendersOnTheCpu(glRenderer) ? WindowPresenting::WindowSurface
                                                                          : WindowPresenting::GlTexture;
}

void choosePresenting()
{
    if (SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION"))
        return; // the user's choice
    const std::string& renderer = GlesContext::machineRenderer();
    if (presentingFor(renderer) == WindowPresenting::GlTexture)
        return; // SDL's own choice
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Log::write("the window is drawn without GL: " + (renderer.empty() ? std::string("no GL") : renderer));
}

} // namespace lumora
