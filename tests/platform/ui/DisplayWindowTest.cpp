#include "platform/ui/UIButton.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/display/DisplayWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace lumora;

namespace {

struct Counter {
    int taps = 0;
    void tapped() { ++taps; }
};

void pushButton(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// SDL's dummy driver stands for a display, so this runs anywhere.
TEST(DisplayWindow, ShowsTheInterfaceAndTurnsClicksIntoTaps)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 200));
    window->setBackgroundColor(UIColor::rgb255(38, 38, 38));
    window->makeKeyAndVisible();
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(100, 50, 80, 40));
    window->addSubview(button);
    auto counter = std::make_shared<Counter>();
    button->addTarget(counter, &Counter::tapped, UIControlEventTouchUpInside);

    auto display = DisplayWindow::open(window, 2);
    ASSERT_TRUE(display);
    display->present();

    pushButton(SDL_MOUSEBUTTONDOWN, 2 * 120, 2 * 60);
    pushButton(SDL_MOUSEBUTTONUP, 2 * 125, 2 * 65);
    pushButton(SDL_MOUSEBUTTONDOWN, 10, 10);  // beside the button
    pushButton(SDL_MOUSEBUTTONUP, 10, 10);
    EXPECT_TRUE(display->handleEvents());
    EXPECT_EQ(counter->taps, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(display->handleEvents());
}

} // namespace
