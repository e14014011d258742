#pragma once
#include <memory>
#include <string>
#include <vector>

namespace lumora {

class UIViewController;

class UnionPayPluginDelegate {
public:
    virtual ~UnionPayPluginDelegate() = default;
    // "success", "fail" or "cancel", once per payment, after the plug-in's screens closed.
    virtual void unionPayPluginResult(const std::string& result) = 0;
};

struct UnionPayPayment {
    std::string tn;
    std::string mode;
};

// The UnionPay payment plug-in. A payment shows the plug-in's own screen over the presenting
// one; when the card holder is done (its 取消, or as tests say with finish), the screen closes and
// the delegate hears the result once.
class UnionPayPlugin {
public:
    // The screen's way back, which cancels the payment.
    static constexpr const char* kCancelTitle = "取消";
    // False, and nothing shown, without a presenting screen; a payment still open is
    // cancelled first.
    static bool startPay(const std::string& tn, const std::string& mode,
                         const std::shared_ptr<UIViewController>& viewController,
                         std::weak_ptr<UnionPayPluginDelegate> delegate);

    // Ends the open payment with "success", "fail" or "cancel" (tests say which); false when none is open.
    static bool finish(const std::string& result);
    static bool isPaying();
    static const std::vector<UnionPayPayment>& payments();
    static void reset();
};

} // namespace lumora
