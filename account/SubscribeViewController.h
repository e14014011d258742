#pragma once
#include "platform/foundation/Error.h"
#include "account/AddSubscribeStarView.h"
#include "account/SubscribeStarView.h"
#include "shell/ui/RootViewController.h"

// "开播通知": the stars whose start of show the user subscribed to, as a grid, with the panel
// that adds subscriptions from the follow list. Slid in from the home screen (style 1) or
// presented modally.
class SubscribeViewController : public RootViewController, public SubscribeStarViewDelegate, public SubscribeRefresh {
public:
    static constexpr double kSlideSeconds = 0.35;

    std::shared_ptr<lumora::UIView> _loadView;
    bool isShowAddView = false;
    std::shared_ptr<SubscribeStarView> subStarView;
    std::shared_ptr<AddSubscribeStarView> addView;

    // 1: slid in from the home screen; otherwise presented modally.
    void setShowViewStyle(int style) { mStyle = style; }
    int showViewStyle() const { return mStyle; }

    void viewDidLoad() override;
    // Loads the subscription list into the grid (and into the add panel when it is shown).
    void requestSubscribeData() override;
    void viewChange(const std::string& name, const std::shared_ptr<lumora::UIView>& view) override;
    void presentStarPage(const std::shared_ptr<lumora::UIViewController>& page) override;
    // Closes the add panel when it is shown, else the screen.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

private:
    void listArrived(const std::optional<std::string>& reply, const std::optional<lumora::Error>& error);
    void showBackLook();

    int mStyle = 0;
};
