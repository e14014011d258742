#pragma once
#include "gifts/QivGiftView.h"
#include "platform/foundation/Notification.h"
#include "platform/ui/GrowingTextView.h"
#include "platform/ui/UIButton.h"
#include "shell/ui/EmojiBoardView.h"
#include "room/QivQivLivingStarBottomViewDelegagte.h"

#include <memory>
#include <string>

// The 44-point bar at the bottom of the show room: the gift button, a growing chat field and the
// emoji button. It moves itself above the keyboard or the emoji board, opens the gift panel over
// its whole superview and hands the text and the panel's requests to its delegate. The text stays
// until the screen clears it, once the line has been written. Main thread only.
class QivLivingStarBottomView : public lumora::UIView,
                                public lumora::GrowingTextViewDelegate,
                                public EmojiBoardViewDelegate,
                                public QivGiftViewDelegate {
public:
    enum BoardType : short { BoardDefault = 0, BoardKeyboard = 1, BoardEmoji = 2, BoardGift = 3 };
    static constexpr double kMoveSeconds = 0.25;
    static constexpr double kGiftSlideSeconds = 0.5;
    static constexpr lumora::CGFloat kEmojiBoardHeight = 216;

    static std::shared_ptr<QivLivingStarBottomView> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also builds the bar
    ~QivLivingStarBottomView() override;

    std::shared_ptr<QivQivLivingStarBottomViewDelegagte> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<QivQivLivingStarBottomViewDelegagte> delegate) { m_delegate = std::move(delegate); }

    short curShowType() const { return _curShowType; }
    bool isActing() const { return _curShowType != BoardDefault; }
    const std::shared_ptr<lumora::GrowingTextView>& m_textView() const { return m_text; }
    const std::shared_ptr<EmojiBoardView>& m_emojiView() const { return m_emoji; }
    const std::shared_ptr<QivGiftView>& m_giftView() const { return m_gift; }
    const std::shared_ptr<lumora::UIButton>& m_emojiBtn() const { return m_emojiButton; }
    const std::shared_ptr<lumora::UIButton>& giftBtn() const { return m_giftButton; }

    void hideAllActions() { showWithBoardViewType(BoardDefault); }
    // Slide into view at the bottom of the superview, or just below it.
    void show();
    void hide();
    void clearTextViewData() { m_text->clearText(); }
    void updateGiftViewUserCoin();

    void showWithBoardViewType(short type);
    void actionGift();
    void actionEmoji();
    void actionSendMessage();
    // The text without its last emoji code ("[...]" at its end) or else its last character.
    static std::string backEmojiStringWithOriginString(const std::string& text);

    // Growing text field.
    void growingTextViewDidBeginEditing(lumora::GrowingTextView*) override { showWithBoardViewType(BoardKeyboard); }
    bool growingTextViewShouldReturn(lumora::GrowingTextView*) override;
    void growingTextViewWillChangeHeight(lumora::GrowingTextView* view, lumora::CGFloat height) override;

    // Emoji board.
    void emojiBoardView(EmojiBoardView* board, int index, const std::optional<std::string>& emojicoder) override;
    void emojiBoardViewDeleteEmoji() override;
    void emojiBoardView(EmojiBoardView* board, lumora::UIButton* sendButton) override;

    // Gift panel.
    void QivGiftViewActionCharge(QivGiftView* giftView) override;
    void QivGiftViewActionSend(QivGiftView* giftView) override;
    void QivGiftViewDidRemoveFromSuperView() override { m_gift.reset(); }

private:
    void build();
    std::shared_ptr<QivLivingStarBottomView> self();
    lumora::CGFloat superHeight() const;
    void moveTop(lumora::CGFloat top, std::function<void()> done = {});
    void dismissWithBoardViewType(short type);
    void showDefaultBoard();
    void showKeyBoard();
    void showEmojiBoard();
    void dismissEmojiBoard();
    void showGiftView();
    void keyboardWillShow(const lumora::Notification& note);
    void keyboardWillHide();

    std::weak_ptr<QivQivLivingStarBottomViewDelegagte> m_delegate;
    short _curShowType = BoardDefault;
    lumora::CGFloat gkeyBoardHeight = 0;
    std::shared_ptr<lumora::GrowingTextView> m_text;
    std::shared_ptr<EmojiBoardView> m_emoji;
    std::shared_ptr<QivGiftView> m_gift;
    std::shared_ptr<lumora::UIButton> m_emojiButton;
    std::shared_ptr<lumora::UIButton> m_giftButton;
};
