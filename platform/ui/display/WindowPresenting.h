#pragma once
#include <string>

namespace lumora {

// How a window's frames reach the screen. SDL backs a window with a GL texture where it can,
// which a GPU draws for next to nothing; where the GL renders on the CPU that texture costs more
// than the frame itself, and the frames go to the window's own surface (shared memory on X11).
enum class WindowPresenting { GlTexture, WindowSurface };

// The way for the GL named `glRenderer` (GL_RENDERER; empty when there is no GL).
WindowPresenting presentingFor(const std::string& glRenderer);

// Chooses for this machine's GL, before SDL first backs a window, unless the environment's
// SDL_FRAMEBUFFER_ACCELERATION chose. Logs a choice against SDL's own.
void choosePresenting();

} // namespace lumora
