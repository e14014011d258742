#pragma once
#include "platform/ui/UIViewController.h"

#include <functional>
#include <memory>
#include <string>

// The sub-screens that the profile screens slide over the window's root view: the registry's
// screens by key, slid in from the right over the opener and back out towards it.
namespace ChildScreens {

// The kept screen of the registry under the key, made when absent (null without a shell).
std::shared_ptr<lumora::UIViewController> fromRegistry(const std::string& key);
template <class T>
std::shared_ptr<T> fromRegistry(const std::string& key)
{
    return std::dynamic_pointer_cast<T>(fromRegistry(key));
}

// Adds the child's view over the window's root view and slides it in over `duration` while the
// opener's view moves away; `ended` runs when the slide has ended.
void slideIn(lumora::UIViewController& opener, lumora::UIViewController& child, double duration,
             std::function<void()> ended);
// Slides the child's view out to the right while `back` (the view shown under it) comes back;
// `ended` runs when the slide has ended.
void slideOut(lumora::UIViewController& child, std::shared_ptr<lumora::UIView> back, double duration,
              std::function<void()> ended);

// Puts the opener's view back in place after a slide.
void resetAtZero(lumora::UIView& view);

} // namespace ChildScreens
