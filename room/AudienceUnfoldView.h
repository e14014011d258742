#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"

#include <memory>

// Told which button of the strip was tapped, with the strip's tag (the row). Every method is
// optional.
class AudienceUnfoldViewDelegate {
public:
    virtual ~AudienceUnfoldViewDelegate() = default;
    virtual void actionFile(int row) {}
    virtual void actionSendGift(int row) {}
    virtual void actionChat(int row) {}
    virtual void actionKickout(int row) {}
    virtual void actionBanspeak(int row) {}
    virtual void actionWarn(int row) {}
};

// The strip of actions under an unfolded audience row: profile, gift and chat for everyone,
// kick out and ban for a room admin, then report.
class AudienceUnfoldView : public lumora::UIView {
public:
    static constexpr lumora::CGFloat kAdminHeight = 84;
    static constexpr lumora::CGFloat kViewerHeight = 45;
    // Tags of the buttons, in the order of the actions above.
    enum Button { File = 1, Gift, Chat, Kickout, Banspeak, Warn };

    static std::shared_ptr<AudienceUnfoldView> initWithFrame(const lumora::CGRect& frame, bool admin,
                                                             std::weak_ptr<AudienceUnfoldViewDelegate> delegate);
    using UIView::UIView; // use initWithFrame, which also builds the strip

private:
    void build(bool admin);
    void addButton(lumora::UIView& panel, Button tag, lumora::CGPoint origin, const char* normal, const char* pressed);
    void buttonTapped(lumora::UIButton* sender);

    std::weak_ptr<AudienceUnfoldViewDelegate> m_delegate;
};
