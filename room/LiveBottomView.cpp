/*
 * Runs the room's bottom bar: a row of buttons above a chat input, which can give way to the
 * keyboard, the emoji board or the option board. A tap first changes the bar's own state, where it
 * has any to change, and then reaches the delegate if there is one. What is on show is switched
 * through setCurShowType. The private button's selection doubles as the state that decides whether
 * a sent line is public.
 */
#include "room/LiveBottomView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIKeyboard.h"
#include "room/BarChatInput.h"
#include "service/UserInfo.h"
#include "shell/ui/BundleImage.h"

using namespace lumora;

namespace {

std::shared_ptr<UIImage> image(const std::string& name) { return UIImage::imageNamed(name); }
const UIColor kBarColor = UIColor::rgb255(60, 60, 60);
const UIColor kBarNameColor = UIColor::rgb255(64, 64, 64);

} // namespace

// Setup runs after make_shared and not in the constructor, because it hands out shared pointers to
// the bar through self().
std::shared_ptr<LiveBottomView> LiveBottomView::initWithFrame(const CGRect& frame)
{
    auto bar = std::make_shared<LiveBottomView>(frame);
    bar->setupBottomView();
    bar->setupKeyboardNotification();
    return bar;
}

// Ends the registration made in setupKeyboardNotification.
LiveBottomView::~LiveBottomView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void LiveBottomView::setupBottomView()
{
    setBackgroundColor(kBarColor);
    auto self = this->self();
    // Generic in the button's type, so that plain and badge buttons share the wiring and come back
    // with the type their members need.
    auto addButton = [&](auto button, const CGRect& frame, void (LiveBottomView::*action)(UIButton*)) {
        button->setFrame(frame);
        button->addTarget(self, action, UIControlEventTouchUpInside);
        addSubview(button);
        return button;
    };

    auto nameFrame = std::make_shared<UIImageView>(CGRectMake(5, 6.5, 77, 22));
    nameFrame->setImage(BundleImage::named("nameframe"));
    addSubview(nameFrame);
    m_privateNameLabel = std::make_shared<UILabel>(CGRectMake(7, 9, 57, 17));
    m_privateNameLabel->setTextColor(kBarNameColor);
    m_privateNameLabel->setFont(UIFont::systemFontOfSize(13));
    m_privateNameLabel->setBackgroundColor(UIColor::clearColor());
    m_privateNameLabel->setTextAlignment(NSTextAlignmentLeft);
    addSubview(m_privateNameLabel);
    m_pressNameImgView = std::make_shared<UIImageView>(CGRectMake(66, 10, 14, 14));
    m_pressNameImgView->setImage(BundleImage::named("nameunselectedbtn"));
    addSubview(m_pressNameImgView);
    // Added after the frame picture, label and arrow, and as large as the frame picture, so the
    // button lies over all three and takes a tap anywhere on them.
    m_nameBtn = addButton(UIButton::buttonWithType(UIButtonTypeCustom), CGRectMake(5, 6.5, 77, 22),
                          &LiveBottomView::actionName);

    m_privateMsgBtn = addButton(UIButton::buttonWithType(UIButtonTypeCustom), CGRectMake(90, 7, 46, 22),
                                &LiveBottomView::actionPrivateMsg);
    // Gives the button its first pictures, so it has to follow the assignment of m_privateMsgBtn.
    selectedPrivateMsgBtn(false);

    voteBtn = addButton(std::make_shared<BadgeButton>(), CGRectMake(143, 6.5, 30, 29), &LiveBottomView::actionVotes);
    voteBtn->setBackgroundImage(image("btn_vote_normal"), UIControlStateNormal);
    voteBtn->setBackgroundImage(image("btn_vote_pressl"), UIControlStateHighlighted);
    voteBtn->setHidden(true);

    m_sendStarBtn = addButton(std::make_shared<BadgeButton>(), CGRectMake(189, 6.5, 55.5, 22),
                              &LiveBottomView::actionSendStar);
    m_sendStarBtn->setBackgroundImage(image("btn_stars_normal"), UIControlStateNormal);
    m_sendStarBtn->setBackgroundImage(image("btn_stars_press"), UIControlStateHighlighted);
    const UserInfo& viewer = UserInfo::sharedInstance();
    // Read once during setup: a viewer who is not logged in, or whose count is 0, starts without a
    // badge.
    if (viewer.isLogin && viewer.xxCount > 0)
        m_sendStarBtn->setBadgeValue(viewer.xxCount);

    m_giftBtn = addButton(UIButton::buttonWithType(UIButtonTypeCustom), CGRectMake(259.5, 6.5, 55.5, 22),
                          &LiveBottomView::actionSendGift);
    m_giftBtn->setImage(image("btn_gift_normal"), UIControlStateNormal);
    m_giftBtn->setImage(image("btn_gift_press"), UIControlStateHighlighted);

    m_textView = BarChatInput::makeInput(CGRectMake(5, 35, 235, 31));
    m_textView->setDelegate(std::static_pointer_cast<GrowingTextViewDelegate>(self));
    addSubview(m_textView);

    m_optionBtn = addButton(UIButton::buttonWithType(UIButtonTypeCustom), CGRectMake(248, 37, 30, 31),
                            &LiveBottomView::actionShare);
    m_optionBtn->setImage(BundleImage::named("addbtnn"), UIControlStateNormal);
    m_optionBtn->setImage(BundleImage::named("addbtnp"), UIControlStateHighlighted);
    addimageview = std::make_shared<UIImageView>(CGRectMake(0, 0, 30, 31));
    addimageview->setImage(BundleImage::named("addbtn"));
    m_optionBtn->addSubview(addimageview);

    m_emojiBtn = addButton(UIButton::buttonWithType(UIButtonTypeCustom), CGRectMake(285, 37, 30, 31),
                           &LiveBottomView::actionAddEmotion);
    m_emojiBtn->setImage(BundleImage::named("addemotionbtnn"), UIControlStateNormal);
    // While selected, the button shows a keyboard, since the next tap in actionAddEmotion goes
    // back to typing.
    m_emojiBtn->setImage(BundleImage::named("keyBoard_normal"), UIControlStateSelected);
}

// The callback receives the bar as an argument and captures nothing, so the callback itself does
// not keep the bar alive.
void LiveBottomView::setupKeyboardNotification()
{
    // Will-hide needs no answer: the bar comes down when its type goes back to none.
    NotificationCenter::defaultCenter().addObserver<LiveBottomView>(
        self(), [](LiveBottomView& bar, const Notification& note) { bar.keyboardWillShow(note); },
        UIKeyboardWillShowNotification);
}

// The highlighted picture is the opposite of the normal one, so a finger held on the button
// already shows the state the tap leads to. Both are set again on each change because they swap
// roles.
void LiveBottomView::selectedPrivateMsgBtn(bool selected)
{
    m_privateMsgBtn->setSelected(selected);
    m_privateMsgBtn->setImage(image(selected ? "btn_msg_Tick" : "btn_msg_UnTick"), UIControlStateNormal);
    m_privateMsgBtn->setImage(image(selected ? "btn_msg_UnTick" : "btn_msg_Tick"), UIControlStateHighlighted);
}

void LiveBottomView::actionName(UIButton*)
{
    if (auto d = delegate())
        d->clickSelectedNameButton();
}

void LiveBottomView::actionPrivateMsg(UIButton*)
{
    // The new state is stored before the delegate hears of it, so a line sent from within that
    // call already goes out as private or public accordingly.
    const bool selected = !m_privateMsgBtn->isSelected();
    selectedPrivateMsgBtn(selected);
    if (auto d = delegate())
        d->clickPrivateMsgButton(selected);
}

void LiveBottomView::actionSendStar(UIButton*)
{
    // Puts away whatever is open, but leaves the show type alone when the bar is not acting;
    // actionSendGift resets it in either case.
    if (isActing())
        setCurShowType(None);
    if (auto d = delegate())
        d->clickSendStarButton();
}

void LiveBottomView::actionVotes(UIButton*)
{
    if (auto d = delegate())
        d->clickVoteButton();
}

void LiveBottomView::actionSendGift(UIButton*)
{
    setCurShowType(None);
    if (auto d = delegate())
        d->clickSendGiftButton();
}

void LiveBottomView::actionShare(UIButton*)
{
    m_optionBtn->setSelected(!m_optionBtn->isSelected());
    // The button's selection, flipped just above, picks the direction: the first tap opens the
    // option board and the next one closes it. The delegate is told both times.
    setCurShowType(m_optionBtn->isSelected() ? OptionBoard : None);
    if (auto d = delegate())
        d->clickShareButton();
}

void LiveBottomView::actionAddEmotion(UIButton*)
{
    m_emojiBtn->setSelected(!m_emojiBtn->isSelected());
    if (m_emojiBtn->isSelected()) {
        setCurShowType(EmojiBoard);
    } else {
        m_textView->internalTextView()->becomeFirstResponder();
        // growingTextViewDidBeginEditing sets the same type when editing starts. Setting it here
        // as well covers an input that already has the focus, where no new editing begins.
        setCurShowType(Keyboard);
    }
    if (auto d = delegate())
        d->clickAddEmotionButton();
}

// Sends nothing for an empty input. The second argument is the public flag, so it is the reverse
// of the private button's selection. The input's text is not cleared here.
void LiveBottomView::sendTextAction()
{
    if (!m_textView->hasText())
        return;
    if (auto d = delegate())
        d->clickSendChatMessage(m_textView->text(), !m_privateMsgBtn->isSelected());
}

void LiveBottomView::emojiBoardView(EmojiBoardView*, int, const std::optional<std::string>& emojicoder)
{
    // A key without a code changes nothing. The code joins the end of the text, wherever the
    // cursor stands.
    if (emojicoder)
        BarChatInput::appendEmojiCode(*m_textView, *emojicoder);
}

void LiveBottomView::emojiBoardViewDeleteEmoji()
{
    BarChatInput::deleteLastEmoji(*m_textView);
}

void LiveBottomView::emojiBoardView(EmojiBoardView*, UIButton*)
{
    // The emoji board's send button: with an empty input the board stays up. With text, the board
    // goes down first and the line is sent after that.
    if (!m_textView->hasText())
        return;
    setCurShowType(None);
    sendTextAction();
}

void LiveBottomView::optionBoardView(OptionBoardView*, size_t index)
{
    // Passes the index on as it came and leaves the option board's state to others.
    if (auto d = delegate())
        d->clickOptionAtIndex(index);
}

void LiveBottomView::growingTextViewDidBeginEditing(GrowingTextView*)
{
    setCurShowType(Keyboard);
}

bool LiveBottomView::growingTextViewShouldReturn(GrowingTextView*)
{
    sendTextAction();
    // Runs whether or not there was text to send, so the return key also closes the keyboard on an
    // empty input.
    setCurShowType(None);
    return true;
}

void LiveBottomView::growingTextViewWillChangeHeight(GrowingTextView* input, CGFloat height)
{
    // Has to run before the input takes its new height, since the growth is worked out from the
    // height its frame still has.
    BarChatInput::followInputHeight(*this, *input, height);
}
