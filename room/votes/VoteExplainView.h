#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>

// The contest's rules over a dim screen, with a button that leads on to voting.
class VoteExplainView : public lumora::UIView {
public:
    static constexpr double kFadeSeconds = 0.2;
    static constexpr const char* kRules =
        "（1）免费票：2富及以上或送过100颗星星的用户绑定手机后，可在直播间内每五分钟积累一票，"
        "手机端登陆的用户每人每天最多积累25票，VIP用户每天最多积累35票。\n"
        "（2）付费票：女团比赛专属礼物，每100星币等于1票。";

    // A dialog of the screen's size that closes when the room is left.
    static std::shared_ptr<VoteExplainView> init();
    using UIView::UIView; // use init, which also sizes the dialog and follows the room
    ~VoteExplainView() override;

    // Fades the dialog in on the application's window.
    void show();
    // The same; the button runs `touchHandler` before the dialog closes.
    void showWith(std::function<void()> handler);
    void dismiss();

    std::function<void()> touchHandler;

private:
    void sureBtnClick(lumora::UIButton* sender);
    std::shared_ptr<lumora::UIView> centreView();
};
