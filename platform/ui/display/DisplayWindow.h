#pragma once
#include "platform/ui/Geometry.h"

#include <memory>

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

    // Draws the interface and shows it.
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

    SDL_Window* m_window;
    double m_scale;
    std::shared_ptr<UIWindow> m_touchedWindow; // the window the finger went down in
    std::shared_ptr<UITouch> m_touch;
    bool m_closed = false;
};

} // namespace lumora
