#pragma once
#include "platform/ui/Geometry.h"

namespace lumora {

inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
// User information keys: the end frame (a CGRect in screen points) and the duration (double).
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

// The on-screen keyboard: 216 points high at the bottom of the screen while a text input is
// the first responder. Showing and hiding post the will and did notifications at once.
class UIKeyboard {
public:
    static constexpr CGFloat kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

    static bool isVisible();
    static CGRect frame();
    static void show();
    static void hide();
};

} // namespace lumora
