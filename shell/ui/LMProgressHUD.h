#pragma once
#include "platform/ui/ProgressHUD.h"

#include <memory>
#include <string>

// The client's short message: a text-only HUD over a view, margin 10, several lines in the
// details label, gone 2.0 s after it appears.
class LMProgressHUD {
public:
    static constexpr double kMessageSeconds = 2.0;

    // The delegate (may be empty) hears when the toast has hidden.
    static std::shared_ptr<lumora::ProgressHUD> showMessage(const std::string& text, lumora::UIView& parentView,
                                                            std::weak_ptr<lumora::ProgressHUDDelegate> delegate);
    // The same, and the HUD gets `tag`, so that the caller can find it again.
    static std::shared_ptr<lumora::ProgressHUD> showMessage(const std::string& text, lumora::UIView& parentView,
                                                            std::weak_ptr<lumora::ProgressHUDDelegate> delegate, int tag);
    // The same toast moved `yOffset` points from the centre, as the base screens show it.
    static std::shared_ptr<lumora::ProgressHUD> showMessage(const std::string& text, lumora::UIView& parentView,
                                                            double yOffset,
                                                            std::weak_ptr<lumora::ProgressHUDDelegate> delegate);
    // The same in place of the text messages shown over `parentView`: one message at a time.
    static std::shared_ptr<lumora::ProgressHUD> replaceMessage(const std::string& text, lumora::UIView& parentView,
                                                               double yOffset,
                                                               std::weak_ptr<lumora::ProgressHUDDelegate> delegate);
    // The same over `preferred` while it is shown, else over the key window: wherever the user
    // now is, for news that may come after the screen that asked for it has gone.
    static std::shared_ptr<lumora::ProgressHUD> showMessageWhereSeen(const std::string& text, lumora::UIView& preferred,
                                                                     std::weak_ptr<lumora::ProgressHUDDelegate> delegate);
};
