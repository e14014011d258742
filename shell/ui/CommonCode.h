#pragma once
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIView.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A date broken into calendar fields of the device's time zone.
struct CFGregorianDate {
    int32_t year = 0;
    int8_t month = 0;
    int8_t day = 0;
    int8_t hour = 0;
    int8_t minute = 0;
    double second = 0;

    bool operator==(const CFGregorianDate&) const = default;
};

// Helpers that the screens share. Main thread only.
class CommonCode {
public:
    // PNG for a path ending in "png" (case-sensitive), else the smallest JPEG; written atomically.
    static bool writeImage(const std::shared_ptr<lumora::UIImage>& image, const std::string& path);

    // The view swaps of a screen that slides a sub-screen in or out. The incoming view starts
    // one width right of the outgoing one (left of it, going back); both move over `duration`
    // and `didStop` reaches the delegate at the end. A missing outgoing (incoming) view is the
    // home screen's; without a home screen nothing happens. No view is added or removed.
    static void DoMoveInFromLeft(double duration, const std::shared_ptr<lumora::UIView>& in,
                                 std::shared_ptr<lumora::UIView> out, std::shared_ptr<void> delegate,
                                 lumora::UIView::DidStop didStop);
    static void DoMoveOutFromRight(double duration, std::shared_ptr<lumora::UIView> in,
                                   const std::shared_ptr<lumora::UIView>& out, std::shared_ptr<void> delegate,
                                   lumora::UIView::DidStop didStop);

    // A picture of the view's bounds in an image view with the view's bounds as frame, tag 1000.
    static std::shared_ptr<lumora::UIImageView> GetCurrentScreen(lumora::UIView* view);

    // True for null, for a value that is not a text, and for the empty text.
    static bool NSStringIsNULL(const nlohmann::json& value);

    // A one-button alert ("是") without a delegate.
    static void MessageBox(const std::string& title, const std::string& message);

    static CFGregorianDate FormatNSDate(std::chrono::system_clock::time_point date);

    // A new path in the caches folder named from the current time. Within one second the later
    // paths get "-1", "-2", ... so that saves never overwrite each other.
    static std::string GetRandSavePath();

    // The full screen less the status bar: 548 points high on the 4-inch screen, else 460.
    static void ResetViewFrame(lumora::UIView& view);

    static bool isEmailValid(std::string_view text);
    static bool isMobileNumber(std::string_view text);
};
