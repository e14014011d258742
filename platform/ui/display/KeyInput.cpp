/*
 * Sorts SDL's keyboard events into those that turn the device and those that go to the text input
 * being edited. Rotation steps through a ring of four orientations; editing events are first
 * reduced to a small set of kinds and then passed on as text or as an editing key. Both entry
 * points return false for an event they have no use for, so a caller can try one after the other.
 */
#include "platform/ui/display/KeyInput.h"

#include "platform/ui/KeyboardInput.h"
#include "platform/ui/UIDevice.h"

#include <SDL.h>

#include <cstring>
#include <iterator>
#include <string>

namespace lumora {

namespace {

enum class Key { None, Text, Backspace, Return };

Key keyOf(const SDL_Event& event)
{
    if (event.type == SDL_TEXTINPUT)
        return Key::Text;
    if (event.type != SDL_KEYDOWN)
        return Key::None;
    // A letter's key press falls to None here; its character comes as a separate SDL_TEXTINPUT
    // event, so it is typed once.
    switch (event.key.keysym.sym) {
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    default:
        return Key::None;
    }
}

// SDL hands typed text as a fixed buffer that ends at its first zero byte.
std::string typedText(const SDL_Event& event)
{
    const char* text = event.text.text;
    return std::string(text, strnlen(text, sizeof event.text.text));
}

// The device's orientations in the order a turn to the left goes through them.
constexpr UIDeviceOrientation kLeftTurns[] = {UIDeviceOrientationPortrait, UIDeviceOrientationLandscapeLeft,
                                              UIDeviceOrientationPortraitUpsideDown, UIDeviceOrientationLandscapeRight};

UIDeviceOrientation turned(UIDeviceOrientation from, bool left)
{
    size_t at = 0; // an unknown orientation turns as from portrait
    for (size_t i = 0; i < std::size(kLeftTurns); ++i)
        if (kLeftTurns[i] == from)
            at = i;
    // A right turn is three steps to the left, which keeps the unsigned index from going below
    // zero: from portrait at 0, (0 + 3) % 4 = 3 is landscape right.
    const size_t steps = left ? 1 : std::size(kLeftTurns) - 1;
    return kLeftTurns[(at + steps) % std::size(kLeftTurns)];
}

} // namespace

bool deliverRotationKey(const SDL_Event& event)
{
    // Either Ctrl key will do, and other modifiers may be held with it.
    if (event.type != SDL_KEYDOWN || !(event.key.keysym.mod & KMOD_CTRL))
        return false;
    const SDL_Keycode code = event.key.keysym.sym;
    if (code != SDLK_LEFT && code != SDLK_RIGHT)
        return false;
    auto& device = UIDevice::currentDevice();
    device.setOrientation(turned(device.orientation(), code == SDLK_LEFT));
    return true;
}

bool deliverKeyEvent(const SDL_Event& event)
{
    switch (keyOf(event)) {
    case Key::Text:
        return typeIntoFirstResponder(typedText(event));
    case Key::Backspace:
        return pressEditingKey(EditingKey::Backspace);
    case Key::Return:
        return pressEditingKey(EditingKey::Return);
    case Key::None:
        break;
    }
    return false;
}

} // namespace lumora
