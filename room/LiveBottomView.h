#pragma once
#include "platform/foundation/Notification.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/CGPath.h"
#include "platform/ui/GrowingTextView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "room/LiveBottomViewDelegate.h"
#include "room/OptionBoardView.h"
#include "room/RoomBottomBar.h"
#include "shell/ui/BadgeButton.h"
#include "shell/ui/EmojiBoardView.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// The 75-point bar along the bottom of the live room: the chat target and private switch,
// the vote, free-star and gift buttons, the chat input, and the option and emoji buttons. It
// rises above whichever of the keyboard, the emoji board or the option board is up (one at a
// time), flies stars and votes up over the video and reports every action to its delegate.
// Main thread only.
class LiveBottomView : public lumora::UIView,
                       public RoomBottomBar,
                       public EmojiBoardViewDelegate,
                       public OptionBoardViewDelegate,
                       public lumora::GrowingTextViewDelegate,
                       public lumora::CAAnimationDelegate {
public:
    // Which board is up.
    enum ShowType : int32_t { None = 0, Keyboard = 1, EmojiBoard = 2, OptionBoard = 3 };
    static constexpr double kFlightSeconds = 1.5;

    static std::shared_ptr<LiveBottomView> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also builds the bar
    ~LiveBottomView() override;

    std::shared_ptr<LiveBottomViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LiveBottomViewDelegate> delegate) { m_delegate = std::move(delegate); }

    int32_t curShowType() const { return m_curShowType; }
    void setCurShowType(int32_t type);
    bool isActing() const override { return m_curShowType != None; }
    void hideAllActions() override { setCurShowType(None); }
    float gkeyBoardHeight() const { return m_keyboardHeight; }

    std::shared_ptr<lumora::UIView> view() override { return shared_from_this(); }
    void hideVoteButton(bool hidden) override { voteBtn->setHidden(hidden); }
    void updateVotesWithNumber(int32_t count) override { voteBtn->setBadgeValue(count); }
    void updateGetStarNumber(int32_t count) override { m_sendStarBtn->setBadgeValue(count); }
    void updatePrivaterName(const std::string& name) override { m_privateNameLabel->setText(name); }
    // Sets the private switch without telling the delegate.
    void selectedPrivateMsgBtn(bool selected) override;
    void clearTextViewData() override { m_textView->clearText(); }
    void sendTextAction();
    void startSendStarAnimation() override;
    void startSendVoteAnimation() override;

    // Button actions.
    void actionName(lumora::UIButton* sender);
    void actionPrivateMsg(lumora::UIButton* sender);
    void actionSendStar(lumora::UIButton* sender);
    void actionVotes(lumora::UIButton* sender);
    void actionSendGift(lumora::UIButton* sender);
    void actionShare(lumora::UIButton* sender);
    void actionAddEmotion(lumora::UIButton* sender);

    void keyboardWillShow(const lumora::Notification& notification);

    // The emoji board, the option board and the input.
    void emojiBoardView(EmojiBoardView* board, int index, const std::optional<std::string>& emojicoder) override;
    void emojiBoardViewDeleteEmoji() override;
    void emojiBoardView(EmojiBoardView* board, lumora::UIButton* sendButton) override;
    void optionBoardView(OptionBoardView* board, size_t index) override;
    void growingTextViewDidBeginEditing(lumora::GrowingTextView* growingTextView) override;
    bool growingTextViewShouldReturn(lumora::GrowingTextView* growingTextView) override;
    void growingTextViewWillChangeHeight(lumora::GrowingTextView* growingTextView, lumora::CGFloat height) override;
    // The end of a flight: the oldest star or vote in the air goes.
    void animationDidStop(lumora::CAAnimation* animation, bool finished) override;

    std::shared_ptr<lumora::UILabel> m_privateNameLabel;
    std::shared_ptr<lumora::UIImageView> m_pressNameImgView;
    std::shared_ptr<lumora::UIButton> m_nameBtn;
    std::shared_ptr<lumora::UIButton> m_privateMsgBtn;
    std::shared_ptr<BadgeButton> voteBtn;
    std::shared_ptr<BadgeButton> m_sendStarBtn;
    std::shared_ptr<lumora::UIButton> m_giftBtn;
    std::shared_ptr<lumora::GrowingTextView> m_textView;
    std::shared_ptr<lumora::UIButton> m_optionBtn;
    std::shared_ptr<lumora::UIImageView> addimageview;
    std::shared_ptr<lumora::UIButton> m_emojiBtn;
    // Null while closed.
    std::shared_ptr<EmojiBoardView> m_emojiView;
    std::shared_ptr<OptionBoardView> m_optionView;
    // Stars and votes in the air, oldest first.
    const std::deque<std::shared_ptr<lumora::UIImageView>>& starViewList() const { return _starViewList; }

private:
    std::shared_ptr<LiveBottomView> self()
    {
        return std::static_pointer_cast<LiveBottomView>(shared_from_this());
    }
    void setupBottomView();
    void setupKeyboardNotification();
    void dismissBoard();
    void showBoard();
    void showEmojiBoard();
    void dismissEmojiBoard();
    void showOptionBoard();
    void dismissOptionBoard();
    void showKeyBoard();
    void dismissKeyBoard();
    void showNoneBoard();
    void turnOnAddBtn();
    void turnOffAddBtn();
    void tellActing();
    std::shared_ptr<lumora::UIImageView> launch(const lumora::CGSize& size, const std::string& image);
    std::shared_ptr<lumora::CGPath> flightStart(const lumora::UIView& flier) const;
    void fly(lumora::UIView& flier, std::vector<std::shared_ptr<lumora::CAAnimation>> animations);

    std::weak_ptr<LiveBottomViewDelegate> m_delegate;
    int32_t m_curShowType = None;
    float m_keyboardHeight = 216;
    std::deque<std::shared_ptr<lumora::UIImageView>> _starViewList;
};
