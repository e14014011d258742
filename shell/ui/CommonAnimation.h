#pragma once
#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The slides, the marquee and the fade that screens move their views with, and the two gift
// animations of the rooms. A delegate and a did-stop call, when both are given, hear the end
// of the animation with its identifier; no method removes or hides a view at the end.
class CommonAnimation {
public:
    using Delegate = std::shared_ptr<void>;
    using DidStop = lumora::UIView::DidStop;
    using Views = std::shared_ptr<lumora::UIView>;

    // Adds the child to the parent (which is shown) and runs it linearly from just off the
    // screen's right edge out past the parent's left edge.
    static void MarqueeAnimationFromRight(double duration, Views parent, Views child, const std::string& animationID,
                                          Delegate delegate, DidStop fun);
    static void AppearFromRight(double duration, Views view, const std::string& animationID, Delegate delegate, DidStop fun);
    static void DisappearFromRight(double duration, Views view, const std::string& animationID, Delegate delegate,
                                   DidStop fun);
    static void AppearFromTop(double duration, Views view, const std::string& animationID, Delegate delegate, DidStop fun);
    static void DisappearFromTop(double duration, Views view, const std::string& animationID, Delegate delegate,
                                 DidStop fun);
    static void AppearFromBottom(double duration, Views view, const std::string& animationID, Delegate delegate,
                                 DidStop fun);
    static void DisappearFromBottom(double duration, Views view, const std::string& animationID, Delegate delegate,
                                    DidStop fun);
    static void AppearFromTopAndBottom(double duration, Views top, Views bottom, const std::string& animationID,
                                       Delegate delegate, DidStop fun);
    static void DisappearFromTopAndBottom(double duration, Views top, Views bottom, const std::string& animationID,
                                          Delegate delegate, DidStop fun);
    // Adds the child to the parent and takes its alpha to 0.8.
    static void FadeInAndOut(double duration, Views parent, Views child, const std::string& animationID,
                             Delegate delegate, DidStop fun);

    // The gift animations play in a container added to `superView` and hand the container to
    // `completeHandle` at the end (3.0 s for one picture, 5.0 s for a sequence).
    using Completion = std::function<void(std::shared_ptr<lumora::UIView> container)>;
    static void performSingleGiftAnimationWithSuperView(lumora::UIView& superView,
                                                        const std::vector<std::shared_ptr<lumora::UIImage>>& imageList,
                                                        int giftCount, const std::string& giftSendName,
                                                        Completion completeHandle);
    static void performMultipleleGiftAnimationWithSuperView(
        lumora::UIView& superView, const std::vector<std::shared_ptr<lumora::UIImage>>& imageList, int giftCount,
        const std::string& giftSendName, Completion completeHandle);
};
