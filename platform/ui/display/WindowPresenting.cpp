/*
 * Decides from the machine's kind of GL whether SDL may pick its own way to back a window, and
 * sets an SDL hint against acceleration where no GPU renders.
 */
#include "platform/ui/display/WindowPresenting.h"

#include "platform/foundation/Log.h"
#include "platform/media/GlesContext.h"

#include <SDL.h>

namespace lumora {

WindowPresenting presentingFor(MachineGl gl)
{
    return gl == MachineGl::Gpu ? WindowPresenting::GlTexture : WindowPresenting::WindowSurface;
}

void choosePresenting()
{
    // Any value, even an empty one, ends the choice before the GL is looked at.
    if (SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION"))
        return; // the user's choice
    const MachineGl gl = GlesContext::machineGl();
    if (presentingFor(gl) == WindowPresenting::GlTexture)
        return; // SDL's own choice
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Log::write(gl == MachineGl::Cpu ? "the window is drawn without GL: GL renders on the CPU"
                                    : "the window is drawn without GL: there is none");
}

} // namespace lumora
