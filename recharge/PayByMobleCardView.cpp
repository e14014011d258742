/*
 * Takes a phone recharge card's number and password, sends them as an order and follows it to a
 * credit, a refusal or an unknown outcome. Submitting runs in stages: the checks, a fresh read of
 * the balance, the order, then a repeated poll for the result. m_ordered keeps the submitted
 * values through these stages, timer tells whether a wait is on, and loadview is the overlay on
 * screen meanwhile. The two drop-down lists set cardType and fee, which decide the accepted
 * lengths and the coins. A card whose order got no clear answer goes to PhoneCardCreditWatch,
 * which is also asked before a card is sent.
 */
#include "recharge/PayByMobleCardView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextFormat.h"
#include "platform/foundation/TextNumbers.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/CGAffineTransform.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "recharge/PayByBaseVC.h"
#include "recharge/PaymentRequest.h"
#include "recharge/RechargeLook.h"
#include "recharge/TopUpDownView.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/PaidSendEvidence.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"
#include "shell/ui/BundleImage.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace phone_card_look {

// serialLengths lists the accepted lengths of the serial number and passwordLength the one
// accepted for the password, both compared with UTF-16 counts in validate. cardType is the text
// sent with the order and the key operatorOf looks up.
struct Operator {
    const char* name;
    const char* cardType;
    std::vector<size_t> serialLengths;
    size_t passwordLength;
};
// The order is that of the type list's rows: the page fills the list from this table and maps a
// tapped row back by index. Type "3" accepts a serial of 19 or 20 and a password of 18.
const std::vector<Operator> kOperators = {
    {"中国移动", "1", {17}, 18},
    {"中国联通", "2", {15}, 19},
    {"中国电信", "3", {19, 20}, 18},
};
// Also the rows of the fee list, by index. The page starts on entry 2, so moving 30 changes what
// the first label says.
const std::vector<int> kFaceValues = {10, 20, 30, 50, 100, 300, 500};
// 80 coins a yuan up to 50 yuan of face value, 85 above.
int coinsFor(int yuan) { return yuan * (yuan <= 50 ? 80 : 85); }

constexpr double kListSeconds = 0.3;
// In radians, about half a turn: the arrow points the other way while its list is open.
constexpr double kArrowTurn = 3.14;
constexpr CGFloat kKeyboardRoom = 598;
const UIColor kTextColour = UIColor::rgb255(63, 63, 63);

// An unknown type gets the last operator, so the returned reference is always to an entry of the
// table.
const Operator& operatorOf(const std::string& cardType)
{
    for (const auto& op : kOperators)
        if (cardType == op.cardType)
            return op;
    return kOperators.back();
}

std::shared_ptr<UITableView> dropList(const CGRect& frame, CGFloat rowHeight)
{
    auto list = std::make_shared<UITableView>(frame, UITableViewStylePlain);
    list->setRowHeight(rowHeight);
    list->layer().setCornerRadius(2);
    list->layer().setBorderWidth(1);
    list->layer().setBorderColor(UIColor::rgb255(136, 136, 136, 0.5));
    list->setClipsToBounds(true);
    return list;
}

std::shared_ptr<UITextField> cardField(const CGRect& frame, const std::string& placeholder)
{
    auto field = std::make_shared<UITextField>(frame);
    field->setKeyboardType(UIKeyboardTypeNumberPad);
    field->setBorderStyle(UITextBorderStyleNone);
    field->setPlaceholder(placeholder);
    return field;
}

std::shared_ptr<UIImageView> fieldBackground(const CGRect& frame)
{
    auto background = std::make_shared<UIImageView>(frame);
    background->setImage(BundleImage::named("topup_alipay_text"));
    return background;
}

// A number of the reply: the JSON number, or nothing for any other type.
std::optional<double> numberField(const nlohmann::json& reply, const char* name)
{
    // On a reply that is no JSON object, find gives end(), so an array counts as having no number.
    // The string "1" gives nothing either, and orderAnswered then takes the outcome as unknown.
    auto found = reply.find(name);
    return found != reply.end() && found->is_number() ? std::optional<double>(found->get<double>()) : std::nullopt;
}

// A missing field or one of another type gives empty text. A number becomes decimal text, so an
// order number may arrive as a JSON string or as a JSON number.
std::string textField(const nlohmann::json& reply, const char* name)
{
    auto found = reply.find(name);
    if (found == reply.end())
        return "";
    if (found->is_string())
        return found->get<std::string>();
    return found->is_number() ? decimalText(found->get<double>()) : "";
}

} // namespace phone_card_look

// Ends the balance subscription made in viewDidLoad.
PayByMobleCardView::~PayByMobleCardView() { NotificationCenter::defaultCenter().removeObserver(this); }

void PayByMobleCardView::viewDidLoad()
{
    using namespace phone_card_look;
    RootViewController::viewDidLoad();
    // A target set before the view loads is kept; otherwise the page becomes its own.
    if (!target.lock())
        target = std::static_pointer_cast<PayByMobleCardView>(shared_from_this());
    // These two must agree with the labels set further down: type "1" is row 0 of the type list
    // and 30 yuan is row 2 of the fee list. Otherwise the order would carry something other than
    // what the page shows.
    cardType = "1";
    fee = 30;
    for (const auto& op : kOperators)
        typeListArray.push_back(op.name);
    // Uses the same rate as the credit recorded later: 50 yuan promises 50 * 80 = 4000 coins, 100
    // yuan 100 * 85 = 8500.
    for (int yuan : kFaceValues)
        feeListArray.push_back(stringWithFormat("充值%d元可获得%d星币", yuan, coinsFor(yuan)));

    auto self = std::static_pointer_cast<PayByMobleCardView>(shared_from_this());
    auto root = view();
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    root->setBackgroundColor(PayByBaseVC::pageColour());
    setTitleBarText("手机卡充值");
    hideAivLoadingView();

    // Creates the two labels and hands them out by reference, so it has to come before they are
    // filled.
    root->addSubview(PayByBaseVC::accountHeader(width, userName, xxCount));
    userName->setText(UserInfo::sharedInstance().userName);
    showBalance();
    // Any reading shows: the watch of a card sent before, a spend elsewhere.
    NotificationCenter::defaultCenter().addObserver<PayByMobleCardView>(
        self, [](PayByMobleCardView& page, const Notification&) { page.showBalance(); }, LUMORA_USERINFO_CHANGE);

    // The label goes back through the reference, so that choosing a row can change its text later.
    auto dropButton = [&](CGFloat y, void (PayByMobleCardView::*action)(UIButton*), std::shared_ptr<UILabel>& label,
                          const std::string& text) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(16, y, 288, 33));
        button->setBackgroundImage(BundleImage::named("topup_alipay_text"), UIControlStateNormal);
        button->addTarget(self, action, UIControlEventTouchUpInside);
        label = std::make_shared<UILabel>(CGRectMake(9, 5, 279, 20));
        label->setFont(UIFont::systemFontOfSize(15));
        label->setTextColor(kTextColour);
        label->setBackgroundColor(UIColor::clearColor());
        label->setText(text);
        button->addSubview(label);
        root->addSubview(button);
        return button;
    };
    root->addSubview(PayByBaseVC::caption(CGRectMake(16, 131, 150, 21), "请选择充值卡类型"));
    typebtn = dropButton(157, &PayByMobleCardView::SelectType, typeselectlabel, typeListArray[0]);
    root->addSubview(PayByBaseVC::caption(CGRectMake(16, 197, 150, 21), "请选择充值的金额"));
    feebtn = dropButton(224, &PayByMobleCardView::SelectFee, selectlabel, feeListArray[2]);

    root->addSubview(fieldBackground(CGRectMake(16, 262, 288, 33)));
    cardNo = cardField(CGRectMake(18, 266, 284, 27), " 请输入手机充值卡序列号");
    cardNo->setDelegate(self);
    root->addSubview(cardNo);
    root->addSubview(fieldBackground(CGRectMake(16, 300, 288, 33)));
    cardPwd = cardField(CGRectMake(18, 304, 284, 27), " 请输入手机充值卡密码");
    cardPwd->setDelegate(self);
    root->addSubview(cardPwd);

    submitBtn = RechargeLook::submitButton(CGRectMake(16, 339, 288, 40), kSubmitTitle);
    submitBtn->addTarget(self, &PayByMobleCardView::actiontopUp, UIControlEventTouchUpInside);
    root->addSubview(submitBtn);

    auto tipIcon = std::make_shared<UIImageView>(CGRectMake(18, 389, 15, 13));
    tipIcon->setImage(BundleImage::named("topup_icontip"));
    root->addSubview(tipIcon);
    auto tip = std::make_shared<UILabel>(CGRectMake(35, 386, 270, 43));
    tip->setNumberOfLines(0);
    tip->setFont(UIFont::systemFontOfSize(10.5));
    tip->setTextColor(UIColor::rgb255(126, 126, 126));
    tip->setBackgroundColor(UIColor::clearColor());
    tip->setText(std::string("提示：手机充值卡50元面值（含50元以下）每1元获得80星币，超过50元每1元获得85星币，如有问题请联系客服QQ：") +
                 kServiceQQ);
    // As tall as its lines, so that the service's QQ number at its end is never cut off.
    tip->setFrame(CGRectMake(35, 386, 270, tip->sizeThatFits(CGSizeMake(270, 0)).height));
    root->addSubview(tip);

    // The lists come after the fields, so that an open list lies over them.
    auto arrow = [&](CGFloat y, void (PayByMobleCardView::*action)(UIButton*)) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(280, y, 15, 7));
        button->setImage(BundleImage::named("topup_alipay_downlist"), UIControlStateNormal);
        button->addTarget(self, action, UIControlEventTouchUpInside);
        return button;
    };
    // Starts at height 0 in the place of its button and clips its content, so a closed list is
    // invisible. Opening it changes only the height.
    feeListTable = dropList(CGRectMake(16, 224, 288, 0), 33);
    feeListTable->setDataSource(self);
    feeListTable->setDelegate(self);
    root->addSubview(feeListTable);
    // Added after its list, so the arrow stays on top of the open list that covers the button and
    // can still close it.
    feedownlistimg = arrow(237, &PayByMobleCardView::actionFeeDownList);
    root->addSubview(feedownlistimg);
    typeListTable = dropList(CGRectMake(16, 157, 288, 0), 34);
    typeListTable->setDataSource(self);
    typeListTable->setDelegate(self);
    root->addSubview(typeListTable);
    typedownlistimg = arrow(170, &PayByMobleCardView::actionTypeDownList);
    root->addSubview(typedownlistimg);
}

void PayByMobleCardView::leftDrawerButtonPress(UIButton*) { dismissViewControllerAnimated(false); }

void PayByMobleCardView::SelectType(UIButton*) { toggleList(true); }
void PayByMobleCardView::SelectFee(UIButton*) { toggleList(false); }
void PayByMobleCardView::actionTypeDownList(UIButton*) { toggleList(true); }
void PayByMobleCardView::actionFeeDownList(UIButton*) { toggleList(false); }

// Keeps at most one list open, with the buttons' selected flags as the state. With the fee list
// open, a tap on the type button closes the fee list and then opens the type list; a second tap
// only closes the type list.
void PayByMobleCardView::toggleList(bool typeList)
{
    auto& button = typeList ? typebtn : feebtn;
    auto& other = typeList ? feebtn : typebtn;
    if (!button->isSelected() && other->isSelected())
        setListOpen(!typeList, false);
    setListOpen(typeList, !button->isSelected());
}

// Sets the flag at once and lets the height and the arrow follow in the animation, so a quick
// second tap already sees the new state. The rows are loaded again only on opening.
void PayByMobleCardView::setListOpen(bool typeList, bool open)
{
    using namespace phone_card_look;
    (typeList ? typebtn : feebtn)->setSelected(open);
    auto list = typeList ? typeListTable : feeListTable;
    auto arrowButton = typeList ? typedownlistimg : feedownlistimg;
    const CGFloat height = open ? (typeList ? kTypeListHeight : kFeeListHeight) : 0;
    UIView::animateWithDuration(kListSeconds, [list, arrowButton, height, open] {
        CGRect frame = list->frame();
        frame.size.height = height;
        list->setFrame(frame);
        arrowButton->setTransform(open ? CGAffineTransformMakeRotation(kArrowTurn) : CGAffineTransformIdentity);
    });
    if (open)
        list->reloadData();
}

// Looks at the flags first, so a list that is already closed starts no animation.
void PayByMobleCardView::closeLists()
{
    if (typebtn->isSelected())
        setListOpen(true, false);
    if (feebtn->isSelected())
        setListOpen(false, false);
}

int PayByMobleCardView::tableViewNumberOfRowsInSection(UITableView* tableView, int)
{
    return int(tableView == typeListTable.get() ? typeListArray.size() : feeListArray.size());
}

std::shared_ptr<UITableViewCell> PayByMobleCardView::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                   const NSIndexPath& indexPath)
{
    const bool typeList = tableView == typeListTable.get();
    const auto& texts = typeList ? typeListArray : feeListArray;
    return TopUpDownView::listCell(*tableView, typeList ? "typetable" : "feetable", texts.at(size_t(indexPath.row)));
}

std::optional<CGFloat> PayByMobleCardView::tableViewHeightForRowAtIndexPath(UITableView* tableView, const NSIndexPath&)
{
    return tableView == typeListTable.get() ? 34 : 33;
}

// The row indexes both the value table and the list's texts, which share one order. The choice
// affects the next order only, since one already submitted keeps its own type and fee in
// m_ordered.
void PayByMobleCardView::tableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    using namespace phone_card_look;
    const size_t row = size_t(indexPath.row);
    if (tableView == typeListTable.get()) {
        cardType = kOperators[std::min(row, kOperators.size() - 1)].cardType;
        typeselectlabel->setText(typeListArray.at(row));
        setListOpen(true, false);
    } else {
        fee = kFaceValues[std::min(row, kFaceValues.size() - 1)];
        selectlabel->setText(feeListArray.at(row));
        setListOpen(false, false);
    }
}

// Shifts the page to make room for the keyboard: a view 568 points high moves to y = 568 - 598 =
// -30. The lists close first because an open one would lie over the fields.
void PayByMobleCardView::textFieldDidBeginEditing(UITextField*)
{
    closeLists();
    moveViewTo(view()->frame().size.height - phone_card_look::kKeyboardRoom);
}

// Sets an absolute position, so going from one field to the other does not add up shifts.
void PayByMobleCardView::moveViewTo(CGFloat y)
{
    auto root = view();
    UIView::animateWithDuration(phone_card_look::kListSeconds, [root, y] {
        CGRect frame = root->frame();
        frame.origin.y = y;
        root->setFrame(frame);
    });
}

// Undoes what editing did: both fields give up the keyboard, whichever had it, and the page
// returns to y = 0.
void PayByMobleCardView::endEditingAndRestore()
{
    cardNo->resignFirstResponder();
    cardPwd->resignFirstResponder();
    closeLists();
    moveViewTo(0);
}

void PayByMobleCardView::touchesBegan(const UITouchSet&, UIEvent*) { endEditingAndRestore(); }

// Stops at the first failure, tells it and puts the cursor in the field concerned. Empty fields
// are tested before lengths, so an empty password is reported ahead of a serial of the wrong
// length. For type "1" a serial of 17 and a password of 18 pass; only lengths are compared, not
// the characters.
bool PayByMobleCardView::validate()
{
    const auto& op = phone_card_look::operatorOf(cardType);
    const size_t serial = utf16Length(cardNo->text()), password = utf16Length(cardPwd->text());
    auto refuse = [this](const char* message, UITextField& field) {
        showMessage(message);
        field.becomeFirstResponder();
        return false;
    };
    if (serial == 0)
        return refuse("请输入充值卡序列号", *cardNo);
    if (password == 0)
        return refuse("请输入充值卡密码", *cardPwd);
    if (std::find(op.serialLengths.begin(), op.serialLengths.end(), serial) == op.serialLengths.end())
        return refuse("请输入正确长度的序列号", *cardNo);
    if (password != op.passwordLength)
        return refuse("请输入正确长度的密码", *cardPwd);
    return true;
}

void PayByMobleCardView::actiontopUp(UIButton*)
{
    // A card still being confirmed is turned away before anything else, because sending it again
    // could order the same card twice.
    if (PhoneCardCreditWatch::isOut(cardNo->text())) {
        showMessage(PhoneCardCreditWatch::kStillConfirming);
        return;
    }
    if (!validate())
        return;
    endEditingAndRestore();
    auto self = std::static_pointer_cast<PayByMobleCardView>(shared_from_this());
    loadview = recharge::LoadingView::init();
    loadview->delegate = self;
    loadview->show();
    loadview->tiplabeltext = "正在提交订单";
    loadview->tiplabel->setText("正在提交订单");

    // A copy of what was submitted, so that later edits or another choice in the lists cannot
    // change the order or its expected coins. The baseline of 0 is a placeholder until sendOrder
    // fills it from the fresh record.
    m_ordered = {cardNo->text(), cardPwd->text(), cardType, fee, 0, Clock::now()};
    // The cache may be behind a spend or credit made elsewhere: a lost answer is judged against
    // what the service holds now.
    refreshUserInfo(
        this, [self] { self->sendOrder(); },
        [self] {
            // The balance could not be read, so the submission ends here. No order has gone out
            // and the card is unspent by this page.
            if (self->loadview)
                self->loadview->hideAlertView();
            self->loadview.reset();
            self->showAlert("", kBalanceUnread);
        },
        PhoneCardCreditWatch::kReadLimit);
}

// Runs only after the balance was read, so the baseline is the amount before this card. The credit
// entry is opened before the request leaves, so that it exists whenever the answer comes;
// orderAnswered or pollAnswered settles it.
void PayByMobleCardView::sendOrder()
{
    const UserInfo& user = UserInfo::sharedInstance();
    m_ordered.baseline = user.coin;
    m_ordered.credit = paid_send_evidence::creditLeaves(user.userId, PaidSendLedger::kCardMayCreditFor);
    auto self = std::static_pointer_cast<PayByMobleCardView>(shared_from_this());
    PaymentRequest::order(HttpRequestMethod::packagePhoneRecharge(user.userId, user.halvaneId, m_ordered.cardType,
                                                                  m_ordered.number, m_ordered.password, m_ordered.fee),
                          [self](const std::optional<nlohmann::json>& reply) { self->orderAnswered(reply); });
}

// Sorts the answer three ways: status 1 means accepted and starts the polling, any other number is
// a refusal, and no usable number leaves the outcome unknown. Only the last case hands the card to
// the watch.
void PayByMobleCardView::orderAnswered(const std::optional<nlohmann::json>& reply)
{
    using namespace phone_card_look;
    const std::optional<double> status = reply ? numberField(*reply, "status") : std::nullopt;
    if (status && *status == 1) {
        // Stored before the timer fires, because checktopup builds its request from it.
        orderNum = textField(*reply, "orderNum");
        auto self = std::static_pointer_cast<PayByMobleCardView>(shared_from_this());
        // The callback holds the page while the page holds the timer, so the two keep each other
        // alive until stopWaiting breaks the ring.
        timer = Timer::scheduled(seconds(kPollSeconds), true, [self](Timer&) { self->checktopup(); });
        // Sends the first poll now instead of after a full interval. The timer must already be
        // stored, since pollAnswered drops answers that find none.
        timer->fire();
        loadview->touchRemove = true;
        loadview->isTimer = true;
        loadview->tiplabeltext = "正在为您充值，请稍后";
        loadview->tiplabel->setText("正在为您充值，请稍后");
        return;
    }
    loadview->hideAlertView();
    loadview.reset();
    // A refusal carries the service's text. Anything else (no reply, no JSON object, a status
    // that is no number) may follow a card the service took and spent: not a failure, but an
    // outcome to be learnt from the balance.
    if (status) {
        // A refused card brings no coins, so its entry is settled with 0.
        paid_send_evidence::credited(m_ordered.credit, 0);
        showAlert("错误提示", textField(*reply, "error"));
        return;
    }
    showAlert("充值结果未知", std::string("未收到充值结果，无法确定是否成功。如果充值卡已被受理，星币稍后会到账，"
                                          "请稍后查看余额；如有问题请联系客服QQ：") +
                                  kServiceQQ);
    // The card's entry speaks for its credit from now: its amount is known.
    paid_send_evidence::credited(m_ordered.credit, 0);
    // The watch gets the coins to expect and the balance to compare with: a 30 yuan card on a
    // balance of 100 should lead to 100 + 2400 = 2500.
    PhoneCardCreditWatch::watch(m_ordered.number, coinsFor(m_ordered.fee), m_ordered.baseline, m_ordered.baselineAsOf);
}

void PayByMobleCardView::checktopup()
{
    auto self = std::static_pointer_cast<PayByMobleCardView>(shared_from_this());
    PaymentRequest::get(HttpRequestMethod::packageGetPhoneRechargeResult(orderNum),
                        [self](const std::optional<nlohmann::json>& reply) { self->pollAnswered(reply); });
}

void PayByMobleCardView::pollAnswered(const std::optional<nlohmann::json>& reply)
{
    // Polls overlap when the service is slow: only the first credit ends the wait, and answers
    // that come after the wait ended (given up, timed out) are dropped.
    if (!timer || !timer->isValid())
        return;
    const std::optional<double> status = reply ? phone_card_look::numberField(*reply, "status") : std::nullopt;
    // No reply, no number or any status other than 1 means not credited yet. Nothing is shown, and
    // the timer asks again.
    if (!status || *status != 1)
        return;
    // Comes before the rest, so that a second poll already under way finds no timer and cannot
    // tell the success twice.
    stopWaiting();
    if (loadview) {
        loadview->hideAlertView();
        loadview.reset();
    }
    // Settles the entry with the coins of the submitted fee, not of the one now chosen in the
    // list.
    paid_send_evidence::credited(m_ordered.credit, phone_card_look::coinsFor(m_ordered.fee));
    HttpResponseParseMethod::GetUserInfo(UserInfo::sharedInstance().userId,
                                         std::static_pointer_cast<PayByMobleCardView>(shared_from_this()));
    showAlert("", "充值成功");
}

// Can be called with no wait on. Clearing the pointer also lets go of the page held by the timer's
// callback.
void PayByMobleCardView::stopWaiting()
{
    if (timer)
        timer->invalidate();
    timer.reset();
}

// Ends the wait from the overlay's side: "0" means the time ran out, any other text that the user
// gave up earlier. The credit entry is not settled here, because the end of the wait says nothing
// about whether the coins will come.
void PayByMobleCardView::actionHideAlertView(const std::string& secondsLeft)
{
    stopWaiting();
    loadview.reset();
    if (secondsLeft != "0")
        showAlert("取消等待", "如果充值不成功请联系客服");
    else
        showAlert("充值超时", "如有问题请联系客服");
}

// On failure the balance on screen stays as it was and the service's text is shown.
void PayByMobleCardView::GetUserInfoFinish(int32_t status, const std::string& desc)
{
    if (status == 0)
        showBalance();
    else
        showAlert("", desc);
}

void PayByMobleCardView::showBalance() { xxCount->setText(stringWithFormat("%.2f", UserInfo::sharedInstance().coin)); }

void PayByMobleCardView::showAlert(const std::string& title, const std::string& message)
{
    std::make_shared<UIAlertView>(title, message, std::weak_ptr<UIAlertViewDelegate>(), "确定")->show();
}
