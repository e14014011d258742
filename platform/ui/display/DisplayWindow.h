#pragma once
#include "platform/ui/Geometry.h"

#include <memory>

typedef struct _cairo_surface cairo_surface_t;
struct SDL_Window;
struct SDL_MouseWheelEvent;
union SDL_Event;

namespace lumora {

class UITouch;
class UIWindow;

// The interface on a real display: an SDL window that shows a UIWindow at a scale, turns the
// left mouse button into a finger, the wheel into the scrollWheel of the view under the pointer
// and types the keyboard into the text input being edited; Ctrl+Left and Ctrl+Right turn the device. Without a display there is no DisplayWindow and the interface
// runs headless as ever.
// It shows every visible window of the application, and a click goes to the topmost one it hits.
class DisplayWindow {
public:
    // A display as large as `window`; null when SDL finds no display to open a window on.
    static std::unique_ptr<DisplayWindow> open(std::shared_ptr<UIWindow> window, double scale = 2);
    ~DisplayWindow();
    DisplayWindow(const DisplayWindow&) = delete;
    DisplayWindow& operator=(const DisplayWindow&) = delete;

    // Draws the interface and shows what changed since the last frame.
    void present();
    // Hands the pending events to the interface; false once the window was asked to close.
    bool handleEvents();

private:
    DisplayWindow(SDL_Window* window, double scale);
    void handle(const SDL_Event& event);
    // Hands a wheel turn to the view under the pointer.
    void turnWheel(const SDL_MouseWheelEvent& wheel);
    // The point in the touched window's coordinates.
    CGPoint inTouchedWindow(int x, int y) const;
    // Ready frames of the window's size; false when none can be had.
    bool prepareFrames(int width, int height);

    SDL_Window* m_window;
    double m_scale;
    std::shared_ptr<UIWindow> m_touchedWindow; // the window the finger went down in
    std::shared_ptr<UITouch> m_touch;
    bool m_closed = false;
    // The frame being drawn and the one shown before it, to find what changed.
    cairo_surface_t* m_frames[2] = {nullptr, nullptr};
    int m_drawn = 0; // the index of the frame to draw next
    bool m_showWhole = true; // the window's content was lost or never shown
};

} // namespace lumora
