/*
 * Shows the application's windows in one SDL window and turns SDL input into touches, wheel steps
 * and key presses. open gets the video system and the window; handleEvents then feeds input in and
 * present puts pictures out. present draws with cairo into one of two frames, compares it with the
 * other, which holds the picture shown last, and copies just the changed rows to SDL's window
 * surface. m_showWhole overrides that comparison when there is no earlier picture to rely on.
 * Mouse positions from SDL are pixels and are divided by m_scale before the views see them.
 */
#include "platform/ui/display/DisplayWindow.h"

#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/display/ChangedRows.h"
#include "platform/ui/display/KeyInput.h"
#include "platform/ui/display/WindowPresenting.h"

#include <SDL.h>
#include <cairo.h>

#include <cmath>
#include <vector>

namespace lumora {
namespace {

// Changed rows this close are sent as one piece: each piece is a request to the display.
constexpr int kJoinedRows = 16;

} // namespace

std::unique_ptr<DisplayWindow> DisplayWindow::open(std::shared_ptr<UIWindow> window, double scale)
{
    // A null window returns before SDL is touched. A successful init here is matched by one
    // SDL_QuitSubSystem: below if no window can be made, otherwise in the destructor.
    if (!window || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    // Comes first because SDL reads the hint when it makes the window's surface, which present
    // asks for.
    choosePresenting();
    CGRect b = window->bounds();
    // Rounded up so that a fraction of a pixel keeps its row or column: 375 points at scale 1.5
    // are 562.5 and give 563 pixels.
    SDL_Window* sdl = SDL_CreateWindow("lumora", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       static_cast<int>(std::ceil(b.width() * scale)),
                                       static_cast<int>(std::ceil(b.height() * scale)), 0);
    if (!sdl) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<DisplayWindow>(new DisplayWindow(sdl, scale));
}

DisplayWindow::DisplayWindow(SDL_Window* window, double scale) : m_window(window), m_scale(scale)
{
}

DisplayWindow::~DisplayWindow()
{
    for (auto* frame : m_frames)
        if (frame)
            cairo_surface_destroy(frame);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DisplayWindow::prepareFrames(int width, int height)
{
    // Both frames are made with the same size below, so the first stands for the pair.
    if (m_frames[0] && cairo_image_surface_get_width(m_frames[0]) == width &&
        cairo_image_surface_get_height(m_frames[0]) == height)
        return true;
    for (auto*& frame : m_frames) {
        if (frame)
            cairo_surface_destroy(frame);
        frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    // The new frames are blank, so comparing with them would tell nothing about what the window
    // shows.
    m_showWhole = true;
    return cairo_surface_status(m_frames[0]) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_status(m_frames[1]) == CAIRO_STATUS_SUCCESS;
}

void DisplayWindow::present()
{
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (!target || !prepareFrames(target->w, target->h))
        return;
    cairo_surface_t* frame = m_frames[m_drawn];
    cairo_t* cr = cairo_create(frame);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, m_scale, m_scale);
    ViewRenderer::drawScreen(cr);
    cairo_destroy(cr);
    // Cairo may hold drawing back; the flush finishes it before the pixels are read directly.
    cairo_surface_flush(frame);

    const int width = target->w, height = target->h, stride = cairo_image_surface_get_stride(frame);
    uint8_t* pixels = cairo_image_surface_get_data(frame);
    const auto bands = m_showWhole ? std::vector<RowBand>{{0, height}}
                                   : changedRows(cairo_image_surface_get_data(m_frames[1 - m_drawn]), pixels, stride,
                                                 height, kJoinedRows);
    // With no change m_drawn stays put: the other frame remains the one last shown, and this one
    // is drawn over next time.
    if (bands.empty())
        return; // the window shows this frame already
    // Cairo's ARGB32 is SDL's ARGB8888 on this machine; SDL converts to the window's format.
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, stride, SDL_PIXELFORMAT_ARGB8888);
    if (!source)
        return;
    // A copy, not a blend: the frame is the whole picture.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    std::vector<SDL_Rect> rects;
    for (const auto& band : bands) {
        SDL_Rect rect{0, band.top, width, band.height};
        // Stored before the blit, since SDL_BlitSurface writes the clipped result back into its
        // destination rectangle.
        rects.push_back(rect);
        SDL_BlitSurface(source, &rect, target, &rect);
    }
    SDL_FreeSurface(source);
    // Cleared only on success, so a whole picture that failed to go out is sent whole again.
    if (SDL_UpdateWindowSurfaceRects(m_window, rects.data(), int(rects.size())) == 0)
        m_showWhole = false;
    m_drawn = 1 - m_drawn;
}

bool DisplayWindow::handleEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event);
    return !m_closed;
}

void DisplayWindow::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        m_closed = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            m_closed = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            m_showWhole = true; // the display may have lost what the window showed
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            // The window hit is kept until the finger lifts, so a drag goes on to it even when the
            // pointer is over another window.
            m_touchedWindow = UIWindow::windowAt(CGPointMake(event.button.x / m_scale, event.button.y / m_scale));
            m_touch = m_touchedWindow ? m_touchedWindow->touchDown(inTouchedWindow(event.button.x, event.button.y),
                                                                   event.button.clicks)
                                      : nullptr;
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_touch)
            m_touchedWindow->touchMove(m_touch, inTouchedWindow(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && m_touch) {
            m_touchedWindow->touchUp(m_touch, inTouchedWindow(event.button.x, event.button.y));
            m_touch.reset();
            m_touchedWindow.reset();
        }
        break;
    case SDL_MOUSEWHEEL:
        turnWheel(event.wheel);
        break;
    case SDL_TEXTINPUT:
    case SDL_KEYDOWN:
        if (!deliverRotationKey(event))
            deliverKeyEvent(event);
        break;
    default:
        break;
    }
}

void DisplayWindow::turnWheel(const SDL_MouseWheelEvent& wheel)
{
    const CGPoint onScreen = CGPointMake(wheel.mouseX / m_scale, wheel.mouseY / m_scale);
    auto window = UIWindow::windowAt(onScreen);
    if (!window)
        return;
    const CGPoint inWindow = CGPointMake(onScreen.x - window->frame().origin.x, onScreen.y - window->frame().origin.y);
    // SDL counts right and away from the user as positive; views take steps right and down.
    const CGFloat flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    // One notch up gives preciseY 1 and so dy -1, a step up. A flipped wheel reports -1 for the
    // same turn, and flip brings dy to -1 again.
    const CGFloat dx = flip * wheel.preciseX, dy = -flip * wheel.preciseY;
    // The view under the pointer takes the wheel, or the nearest of its superviews that wants it.
    for (UIView* view = window->hitTest(inWindow, nullptr).get(); view; view = view->superview())
        if (view->scrollWheel(view->convertPointFromWindow(inWindow), dx, dy))
            return;
}

// Needs m_touchedWindow to be set. At scale 2, pixel 200 is point 100 on the screen, and 80 in a
// window whose origin is at 20.
CGPoint DisplayWindow::inTouchedWindow(int x, int y) const
{
    CGPoint origin = m_touchedWindow->frame().origin;
    return CGPointMake(x / m_scale - origin.x, y / m_scale - origin.y);
}

} // namespace lumora
