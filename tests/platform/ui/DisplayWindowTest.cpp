#include "platform/foundation/ProcessEnvironment.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/display/DisplayWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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
    ProcessEnvironment::set("SDL_VIDEODRIVER", "dummy");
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

// The pixels SDL holds for the display of the one window open (ids only grow; a test's display
// is gone before the next opens its own).
SDL_Surface* shownSurface()
{
    for (Uint32 id = 256; id > 0; --id)
        if (SDL_Window* window = SDL_GetWindowFromID(id))
            return SDL_GetWindowSurface(window);
    return nullptr;
}

Uint32& shownPixel(int x, int y)
{
    SDL_Surface* surface = shownSurface();
    return static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
}

Uint32 shownColour(int x, int y)
{
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(shownPixel(x, y), shownSurface()->format, &r, &g, &b);
    return Uint32(r) << 16 | Uint32(g) << 8 | b;
}

// Each frame sends the rows that changed since the frame before it, and no others.
TEST(DisplayWindow, AFrameShowsWhatChangedSinceTheFrameBefore)
{
    ProcessEnvironment::set("SDL_VIDEODRIVER", "dummy");
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 100, 100));
    window->setBackgroundColor(UIColor::rgb255(0, 0, 255));
    window->makeKeyAndVisible();
    auto box = std::make_shared<UIView>(CGRectMake(0, 50, 100, 50));
    window->addSubview(box);
    auto display = DisplayWindow::open(window, 1);
    ASSERT_TRUE(display);
    const std::pair<UIColor, Uint32> colours[] = {
        {UIColor::rgb255(255, 0, 0), 0xff0000}, {UIColor::rgb255(0, 255, 0), 0x00ff00}, {UIColor::rgb255(255, 0, 0), 0xff0000}};
    for (const auto& [colour, shown] : colours) {
        box->setBackgroundColor(colour);
        display->present();
        EXPECT_EQ(shownColour(10, 90), shown);
        EXPECT_EQ(shownColour(10, 10), 0x0000ffu);
    }
    // Rows that did not change are not copied again: what lies there in SDL's pixels stays.
    shownPixel(10, 10) = 0;
    box->setBackgroundColor(UIColor::rgb255(0, 255, 0));
    display->present();
    EXPECT_EQ(shownColour(10, 90), 0x00ff00u);
    EXPECT_EQ(shownColour(10, 10), 0u);
}

// Takes the wheel, or passes it on to its superview.
class WheelTaker : public UIView {
public:
    using UIView::UIView;
    bool takes = true;
    std::vector<std::string> turns;
    bool scrollWheel(CGPoint point, CGFloat dx, CGFloat dy) override
    {
        turns.push_back(std::to_string(int(point.x)) + "," + std::to_string(int(point.y)) + " " + std::to_string(int(dx)) + "," +
                        std::to_string(int(dy)));
        return takes;
    }
};

TEST(DisplayWindow, TheWheelGoesToTheViewUnderThePointerOrTheFirstSuperviewThatTakesIt)
{
    ProcessEnvironment::set("SDL_VIDEODRIVER", "dummy");
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 200));
    window->makeKeyAndVisible();
    auto outer = std::make_shared<WheelTaker>(CGRectMake(100, 50, 200, 100));
    auto inner = std::make_shared<WheelTaker>(CGRectMake(10, 10, 50, 50));
    inner->takes = false;
    outer->addSubview(inner);
    window->addSubview(outer);
    auto display = DisplayWindow::open(window, 2);
    ASSERT_TRUE(display);

    auto turn = [](int x, int y, float up) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        e.wheel.preciseY = up;
        e.wheel.y = static_cast<Sint32>(up);
        SDL_PushEvent(&e);
    };
    turn(2 * 120, 2 * 70, -3); // over the inner view, toward the user: down
    turn(2 * 250, 2 * 100, 1); // over the outer view only
    turn(2 * 10, 2 * 10, 1);   // over neither
    EXPECT_TRUE(display->handleEvents());
    EXPECT_EQ(inner->turns, std::vector<std::string>{"10,10 0,3"});
    EXPECT_EQ(outer->turns, (std::vector<std::string>{"20,20 0,3", "150,50 0,-1"}));
}

} // namespace
