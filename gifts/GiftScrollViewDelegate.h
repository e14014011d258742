#pragma once

class GiftScrollView;
namespace lumora {
class UIView;
}

// What the gift shop view tells its owner, the gift panel. Every method is optional.
class GiftScrollViewDelegate {
public:
    virtual ~GiftScrollViewDelegate() = default;
    // The page changed (after GiftScrollViewDidChangePageAtIndex).
    virtual void changeBtnStatus(int page) {}
    // A send is complete.
    virtual void dismissView() {}
    // The user's record was refreshed, or a login finished.
    virtual void updateCoin() {}
    // A login from the storage page finished.
    virtual void resetLive() {}
    virtual void loginReloadData() {}
    // A tile of the page shown was tapped.
    virtual void GiftScrollViewDidSelectedAtIndex(GiftScrollView* view, int index) {}
    virtual void GiftScrollViewDidChangePageAtIndex(GiftScrollView* view, int page) {}
    // The user chose to recharge in the low-balance alert.
    virtual void showRecharge() {}
    // The login screen opened from the storage page closed.
    virtual void loginBackAction() {}
    // Where news of a send goes that comes as the panel closes: the view the panel lies in.
    virtual lumora::UIView* newsHost() { return nullptr; }
};
