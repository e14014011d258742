#pragma once
#include "platform/media/GlesContext.h"

namespace lumora {

// How a window's frames reach the screen. SDL backs a window with a GL texture where it can,
// which a GPU draws for next to nothing; where the GL renders on the CPU that texture costs more
// than the frame itself, and the frames go to the window's own surface (shared memory on X11).
enum class WindowPresenting { GlTexture, WindowSurface };

// The way for a machine whose GL is `gl`.
WindowPresenting presentingFor(MachineGl gl);

// Chooses for this machine's GL, before SDL first backs a window, unless the environment's
// SDL_FRAMEBUFFER_ACCELERATION chose. Logs a choice against SDL's own.
void choosePresenting();

} // namespace lumora
