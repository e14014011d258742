#pragma once
#include "gifts/VodSongItem.h"
#include "gifts/VodWishRechargeDelegate.h"
#include "platform/ui/UIGestureRecognizerDelegate.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UITextViewDelegate.h"
#include "service/PaidSend.h"
#include "service/StarInfo.h"
#include "shell/ui/RootView.h"

// The wish dialog of a song request: a wish of at most 40 characters (UTF-16 units) to the
// star, then the request. It refuses while the star is not live; after "点歌成功" has shown it
// removes itself and posts VOD_SUCCESS_NOFICATION. A new dialog is made for every song.
class VodWishView : public RootView, public lumora::UITextViewDelegate, public lumora::UIGestureRecognizerDelegate {
public:
    static constexpr int kMostWishUnits = 40;
    static constexpr double kSlideSeconds = 0.3;
    static constexpr const char* kTooLong = "内容不超过40字";

    static constexpr double kSlideInSeconds = 0.35;

    // The host passes its own bounds, then slides the dialog in.
    static std::shared_ptr<VodWishView> initWithFrame(const lumora::CGRect& frame);
    // A dialog for the item over the whole host, slid in from the right.
    static std::shared_ptr<VodWishView> showOver(lumora::UIView& host, const StarInfo& star, const VodSongItem& item,
                                                 float price, std::weak_ptr<VodWishRechargeDelegate> recharge);
    using RootView::RootView; // use initWithFrame, which also builds the dialog

    StarInfo curStarItem;
    float vodSongPrice = 0;
    bool isRequestData = false;
    std::shared_ptr<lumora::UILabel> m_remainCountLabel;
    std::shared_ptr<lumora::UITextView> m_msgTextView;
    std::shared_ptr<lumora::UILabel> m_placeholderLabel;
    VodSongItem m_curItem;

    void setM_recharge_delegate(std::weak_ptr<VodWishRechargeDelegate> delegate) { m_recharge_delegate = std::move(delegate); }
    void updateData(const StarInfo& star, const VodSongItem& song, float price);

    void actionCertain(lumora::UIButton* sender);
    void actionCancel(lumora::UIButton*) { startAnimationRemove(); }
    void actionBack(lumora::UIButton*) override { startAnimationRemove(); }
    void tapGesture() { m_msgTextView->resignFirstResponder(); }
    void startAsyncRequestChooseSong();
    void startAnimationRemove();
    void calculateTextLength();
    static int textLength(const std::string& text);

    bool textViewShouldChangeTextInRangeReplacementText(lumora::UITextView* textView, lumora::NSRange range,
                                                        const std::string& text) override;
    void textViewDidChange(lumora::UITextView* textView) override;
    void textViewDidEndEditing(lumora::UITextView* textView) override;
    bool gestureRecognizerShouldReceiveTouch(lumora::UIGestureRecognizer* recognizer, lumora::UITouch* touch) override;
    // After "点歌成功" has gone: the dialog leaves and its host closes.
    void hudWasHidden(lumora::ProgressHUD* hud) override;

private:
    void build();
    void showPlaceholder(bool shown);
    // A request is out: the confirm button is off, and drawn so, until it ends.
    void setRequestOut(bool out);
    void tooLong() { showMessage(kTooLong, -40); }
    // What became of the request: its answer, or what the balance told of a lost one.
    void songRequestUpdated(const PaidSend::Update& update);
    void songAnswered(const std::optional<std::string>& text, const std::optional<lumora::Error>& error);
    // The service took the song: `message` shows, then the dialog leaves.
    void songChosen(const std::string& message);
    std::shared_ptr<VodWishView> self() { return std::static_pointer_cast<VodWishView>(shared_from_this()); }

    std::weak_ptr<VodWishRechargeDelegate> m_recharge_delegate;
    std::shared_ptr<lumora::UIButton> m_confirmButton;
};
