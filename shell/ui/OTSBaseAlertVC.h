#pragma once
#include "platform/foundation/KeyValueObservable.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

#include <memory>

// A pop-up over everything: a card (the content controller's view) in a window of its own whose
// darkened background closes the pop-up when tapped. While its window exists the container is
// held by the application's main window, so its creator may let go of it.
class OTSBaseAlertVC : public lumora::UIViewController, public lumora::KeyValueObservable {
public:
    // How long the card bounces in and shrinks out, and when the window goes after the shrink.
    static constexpr double kShowDuration = 0.5;
    static constexpr double kDismissDuration = 0.1;
    static constexpr double kDismissDelay = 0.1;
    static constexpr double kShrunkScale = 0.01;
    // The layer keys of the card's entrance and exit.
    static constexpr const char* kShowAnimationKey = "bouce";
    static constexpr const char* kDismissAnimationKey = "bounce";

    void viewDidLoad() override;

    std::shared_ptr<lumora::UIViewController> contentViewController() const { return m_contentViewController; }
    // Shows the controller's view as the card, centred at its own size, as a child of the container.
    void setContentViewController(std::shared_ptr<lumora::UIViewController> controller);
    // The card area and the pop-up window, both made on first use.
    std::shared_ptr<lumora::UIView> contentView();
    std::shared_ptr<lumora::UIWindow> alertWindow();

    // Set when the user closed the pop-up by tapping outside the card; observable under "closed".
    bool closed() const { return m_closed; }
    void setClosed(bool closed);

    void setAlertContentSize(lumora::CGSize size);
    void setAlertContentFrame(const lumora::CGRect& frame);

    void show();
    // From here on the pop-up takes no more touches: the card's controls and the darkened area
    // are dead while it shrinks away.
    void dismiss(bool animated);
    bool isClosing() const { return m_closing; }
    void dismissAlert();
    void btnClicked(lumora::UITapGestureRecognizer* recognizer);
    void showAnimation();
    void dismissAnimation();

    // The container the main window holds while its pop-up window exists, if any.
    static std::shared_ptr<OTSBaseAlertVC> attachedTo(const lumora::UIWindow* mainWindow);

private:
    void attachToMainWindow();
    void detachFromMainWindow();

    std::shared_ptr<lumora::UIViewController> m_contentViewController;
    std::shared_ptr<lumora::UIView> m_contentView;
    std::shared_ptr<lumora::UIWindow> m_alertWindow;
    std::weak_ptr<lumora::UIWindow> m_mainWindow;
    const lumora::UIWindow* m_mainWindowKey = nullptr; // where the container is held
    bool m_closed = false;
    bool m_closing = false;
};
