#pragma once
#include "platform/foundation/Notification.h"
#include "platform/ui/GrowingTextView.h"
#include "platform/ui/UIButton.h"
#include "shell/ui/EmojiBoardView.h"

#include <cstdint>
#include <memory>
#include <string>

// Hears what the simpler bar sends; optional.
class LivingStarBottomViewDelegagte {
public:
    virtual ~LivingStarBottomViewDelegagte() = default;
    // Typed text to send; this bar has no private switch, so it is always public.
    virtual void clickSendChatMessage(const std::string& text, bool isPublic) {}
};

// A simpler bottom bar of a gift button, a chat input and an emoji button, which rises above
// the keyboard or the emoji board like the live room's bar. Main thread only.
class LivingStarBottomView : public lumora::UIView,
                             public EmojiBoardViewDelegate,
                             public lumora::GrowingTextViewDelegate {
public:
    enum BoardViewType : int16_t { Default = 0, Keyboard = 1, Emoji = 2, Gift = 3 };

    static std::shared_ptr<LivingStarBottomView> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also builds the bar
    ~LivingStarBottomView() override;

    std::shared_ptr<LivingStarBottomViewDelegagte> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<LivingStarBottomViewDelegagte> delegate) { _delegate = std::move(delegate); }
    int16_t curShowType() const { return _curShowType; }
    float gkeyBoardHeight() const { return m_keyboardHeight; }

    // Closes the board that is up and opens the one of type `type` (a gift panel is the
    // room's own: nothing shows for it here).
    void showWithBoardViewType(int16_t type);
    void actionGift(lumora::UIButton* sender) { showWithBoardViewType(Gift); }
    void actionEmoji(lumora::UIButton* sender) { showWithBoardViewType(Emoji); }
    void actionSendMessage();

    void emojiBoardView(EmojiBoardView* board, int index, const std::optional<std::string>& emojicoder) override;
    void emojiBoardViewDeleteEmoji() override;
    void emojiBoardView(EmojiBoardView* board, lumora::UIButton* sendButton) override;
    void growingTextViewDidBeginEditing(lumora::GrowingTextView* growingTextView) override;
    bool growingTextViewShouldReturn(lumora::GrowingTextView* growingTextView) override;
    void growingTextViewWillChangeHeight(lumora::GrowingTextView* growingTextView, lumora::CGFloat height) override;

    std::shared_ptr<lumora::GrowingTextView> m_textView;
    std::shared_ptr<lumora::UIButton> m_emojiBtn;
    std::shared_ptr<EmojiBoardView> m_emojiView; // null while closed

private:
    std::shared_ptr<LivingStarBottomView> self()
    {
        return std::static_pointer_cast<LivingStarBottomView>(shared_from_this());
    }
    void setupViews();
    void registerNotifications();
    void dismissWithBoardViewType(int16_t type);
    void showDefaultBoard();
    void showKeyBoard();
    void dismissKeyBoard();
    void showEmojiBoard();
    void dismissEmojiBoard();
    void keyboardWillShow(const lumora::Notification& notification);
    void keyboardWillHide();

    std::weak_ptr<LivingStarBottomViewDelegagte> _delegate;
    int16_t _curShowType = Default;
    float m_keyboardHeight = 216;
};
