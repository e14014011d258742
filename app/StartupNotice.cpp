#include "app/StartupNotice.h"

#include "app/StartupNoticeBox.h"
#include "platform/ui/UIImage.h"

#include <SDL2/SDL.h>
#include <cairo.h>

#include <iostream>
#include <utility>

namespace lumora {
namespace {

// Pixels per point, as the program's own window draws.
constexpr double kScale = 2;

void present(SDL_Window* window, const UIImage& picture)
{
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target)
        return;
    cairo_surface_t* frame = picture.surface();
    // Cairo's ARGB32 is SDL's ARGB8888 on this machine; SDL converts to the window's format.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(frame), picture.pixelWidth(), picture.pixelHeight(), 32,
        cairo_image_surface_get_stride(frame), SDL_PIXELFORMAT_ARGB8888);
    if (!source)
        return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window);
}

bool onButton(const StartupNoticeBox& box, int x, int y)
{
    return box.buttonFrame().contains(CGPointMake(x / kScale, y / kScale));
}

// Whether the event answers the notice: its button clicked (pressed and released on it),
// Return or Escape, or the window closed.
bool answers(const SDL_Event& event, const StartupNoticeBox& box, bool& pressedOnButton)
{
    switch (event.type) {
    case SDL_QUIT:
        return true;
    case SDL_WINDOWEVENT:
        return event.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_KEYDOWN:
        return event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER ||
               event.key.keysym.sym == SDLK_ESCAPE;
    case SDL_MOUSEBUTTONDOWN:
        pressedOnButton = event.button.button == SDL_BUTTON_LEFT && onButton(box, event.button.x, event.button.y);
        return false;
    case SDL_MOUSEBUTTONUP:
        return event.button.button == SDL_BUTTON_LEFT && std::exchange(pressedOnButton, false) &&
               onButton(box, event.button.x, event.button.y);
    default:
        return false;
    }
}

// The most height, in points, the box may take on the display the window opens on: its usable
// part less the room a title bar takes, so that the whole box, its button too, is on the screen.
// 0 (no bound) when the display does not say.
CGFloat mostBoxHeight()
{
    constexpr int kTitleBarAllowance = 48;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= kTitleBarAllowance)
        return 0;
    return (usable.h - kTitleBarAllowance) / kScale;
}

// Shows the notice in a small window of its own until it is answered; nothing when no window
// can be opened (the console has the text).
void showInAWindow(const StartupNotice& notice)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return;
    // A still picture: the window's own surface, without a GL texture behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const StartupNoticeBox box(notice.title, notice.message, mostBoxHeight());
    const auto picture = box.render(kScale);
    SDL_Window* window = SDL_CreateWindow("lumora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          picture->pixelWidth(), picture->pixelHeight(), 0);
    if (window) {
        SDL_RaiseWindow(window);
        present(window, *picture);
        bool pressedOnButton = false;
        SDL_Event event;
        while (SDL_WaitEvent(&event) && !answers(event, box, pressedOnButton))
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
                present(window, *picture);
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace

void showStartupNotice(const StartupNotice& notice)
{
    std::cerr << notice.console;
    if (notice.inABox)
        showInAWindow(notice);
}

} // namespace lumora
