#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/UIAlertViewDelegate.h"
#include "platform/ui/UIGestureRecognizerDelegate.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UITextViewDelegate.h"
#include "service/PaidSend.h"
#include "shell/ui/EmojiBoardView.h"
#include "shell/ui/RootViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lumora {
class UILabel;
class UITapGestureRecognizer;
}

// The screen on which a viewer pays for a message of up to 40 characters: a broadcast to the
// rooms' top bars (500 star coins) or a fly screen across the room's video (1000). The room
// presents it and then sets the star and the room; the message reaches the viewers through
// the room's chat, so a successful send only closes the screen.
class OptionSendViewController : public RootViewController,
                                 public lumora::UITextViewDelegate,
                                 public EmojiBoardViewDelegate,
                                 public lumora::UIAlertViewDelegate,
                                 public lumora::UIGestureRecognizerDelegate {
public:
    enum Type : int32_t { BroadcastType = 0, FlyScreenType = 1 };
    // The service's refusal when the sender's coins do not cover the price.
    static constexpr const char* kShortOfCoins = "你当前星币不足。";
    static constexpr int kBroadcastPrice = 500;
    static constexpr int kFlyScreenPrice = 1000;

    explicit OptionSendViewController(int32_t type) : vcType(type) {}
    static std::shared_ptr<OptionSendViewController> initWithType(int32_t type)
    {
        return std::make_shared<OptionSendViewController>(type);
    }

    const int32_t vcType;
    int32_t wordCount = 40;
    // The coins the message costs.
    int price() const { return vcType == BroadcastType ? kBroadcastPrice : kFlyScreenPrice; }

    const std::string& startId() const { return _startId; }
    void setStartId(std::string starUserId) { _startId = std::move(starUserId); }
    const std::string& roomId() const { return _roomId; }
    void setRoomId(std::string roomId) { _roomId = std::move(roomId); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

    void clickEmojiBtn(lumora::UIButton* sender);
    void clickSendBtn(lumora::UIButton* sender);
    void backgroundTapped(lumora::UITapGestureRecognizer* recognizer);
    void showEmojiBoardView();
    void hideEmojiBoardView();
    void updateWordCount();

    bool textViewShouldChangeTextInRangeReplacementText(lumora::UITextView* textView, lumora::NSRange range,
                                                        const std::string& text) override;
    void textViewDidChange(lumora::UITextView* textView) override { updateWordCount(); }
    void textViewDidBeginEditing(lumora::UITextView* textView) override;
    void emojiBoardView(EmojiBoardView* board, int index, const std::optional<std::string>& emojicoder) override;
    void emojiBoardViewDeleteEmoji() override;
    void emojiBoardView(EmojiBoardView* board, lumora::UIButton* sendButton) override { clickSendBtn(nullptr); }
    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;
    bool gestureRecognizerShouldReceiveTouch(lumora::UIGestureRecognizer* recognizer, lumora::UITouch* touch) override;
    // The message that a send whose answer was lost went through has gone: the screen closes.
    void hudWasHidden(lumora::ProgressHUD* hud) override;

    std::shared_ptr<lumora::UITextView> _textView;
    std::shared_ptr<lumora::UIButton> _emojiBtn;
    std::shared_ptr<lumora::UIButton> _sendBtn;
    std::shared_ptr<lumora::UILabel> _wordCounterLb;
    std::shared_ptr<EmojiBoardView> _emojiView;

private:
    std::shared_ptr<OptionSendViewController> self()
    {
        return std::static_pointer_cast<OptionSendViewController>(shared_from_this());
    }
    void setup();
    void setupCounter(lumora::UIView& textFrame);
    void setText(const std::string& text);
    void moveEmojiBoard(bool up);
    void sendFinished(const std::optional<std::string>& reply, const std::optional<lumora::Error>& error);
    // What became of the send: its answer, or what the balance told of a lost one.
    void sendUpdated(const PaidSend::Update& update);
    void postSentEvent();
    void showRechargeAlert();

    std::string _startId;
    std::string _roomId;
    std::shared_ptr<lumora::UILabel> m_counterTail; // "个字", after the count
};
