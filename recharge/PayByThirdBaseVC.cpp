/*
 * Runs the amount side of an outside payment: it turns the chooser's row or a typed number into
 * fee, keeps the submit button clear of whatever is open, and reads the reply to an order. The
 * chooser reports a row, which either sets fee at once or turns on isCustomFee and shows the text
 * field. A submit handler is expected to call checkAmountAndShowProgress first, so that a typed
 * amount reaches fee before the order is built. When the answer comes, hideProgress goes before
 * orderIn, because both work on the one hud pointer and orderIn may put a new message there.
 */
#include "recharge/PayByThirdBaseVC.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextFormat.h"
#include "platform/foundation/TextNumbers.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/UIAlertView.h"
#include "recharge/RechargeLook.h"
#include "shell/ui/BundleImage.h"

using namespace lumora;

namespace third_page_look {
// The first six rows pair by index with moneyArray, and each promises the amount times
// kCoinsPerYuan, as 30 yuan gives 3000. The seventh has no amount, which is how a choice of it is
// recognised as the typed one. Change both lists together.
const std::vector<std::string> kRowTexts = {
    "充值10元可获得1000星币",  "充值30元可获得3000星币",   "充值50元可获得5000星币", "充值100元可获得10000星币",
    "充值300元可获得30000星币", "充值500元可获得50000星币", "充值其他金额",
};
constexpr double kRefusedAmountSeconds = 1.0;
constexpr const char* kOrderFailed = "下单失败，请重试";
constexpr double kOrderFailedSeconds = 2.0;
constexpr const char* kOrderUnknownTitle = "下单结果未知";
constexpr const char* kOrderUnknown =
    "未收到下单结果，订单可能已生成，也可能没有。只要您没有在支付页面完成付款，就不会扣款，请重新提交。";
} // namespace third_page_look

// The page must already be owned by a shared_ptr, since shared_from_this supplies the button's
// target and the delegates.
void PayByThirdBaseVC::viewDidLoad()
{
    using namespace third_page_look;
    PayByBaseVC::viewDidLoad();
    moneyArray = {10, 30, 50, 100, 300, 500};
    auto self = std::static_pointer_cast<PayByThirdBaseVC>(shared_from_this());
    auto root = view();

    submitBtn = RechargeLook::submitButton(CGRectMake(16, kSubmitFixedY, 288, 40), kSubmitTitle);
    submitBtn->addTarget(self, &PayByThirdBaseVC::actionSubmit, UIControlEventTouchUpInside);
    root->addSubview(submitBtn);

    // Read from the file itself, not through the image cache.
    otherbg = std::make_shared<UIImageView>(CGRectMake(16, 204, 288, 33));
    if (auto path = Bundle::pathForResource(std::string(BundleImage::kFolder) + "topup_alipay_othertext@2x", "png"))
        otherbg->setImage(UIImage::imageWithContentsOfFile(path->string()));
    otherbg->setHidden(true);
    // The hint is a child of otherbg, so hiding the background hides the hint with it. The text
    // field is a sibling and has to be shown and hidden on its own.
    m_canGetXXNum = std::make_shared<UILabel>(CGRectMake(110, 4, 177, 24));
    m_canGetXXNum->setFont(UIFont::systemFontOfSize(15));
    m_canGetXXNum->setTextColor(UIColor::rgb255(126, 126, 126));
    m_canGetXXNum->setBackgroundColor(UIColor::clearColor());
    m_canGetXXNum->setUserInteractionEnabled(false);
    otherbg->addSubview(m_canGetXXNum);
    root->addSubview(otherbg);

    otherText = std::make_shared<UITextField>(CGRectMake(20, 210, 280, 24));
    otherText->setPlaceholder("请输入充值金额");
    otherText->setFont(UIFont::systemFontOfSize(15));
    otherText->setDelegate(self);
    otherText->setHidden(true);
    root->addSubview(otherText);

    // Added last, so the open list is drawn over the button and the amount field, whose places it
    // covers.
    chooser = TopUpDownView::initWithFrame(CGRectMake(16, 162, 288, 34), kRowTexts);
    chooser->delegate = self;
    root->addSubview(chooser);
}

// Fee 10 matches the first row, which the chooser shows as its title from the start. The chooser
// and isCustomFee are left as they are.
void PayByThirdBaseVC::openAs(const std::string& title)
{
    updateTitle(title);
    fee = 10;
    showAccount();
}

void PayByThirdBaseVC::submitBtnAnimation(CGFloat y)
{
    auto button = submitBtn;
    UIView::animateWithDuration(kSubmitMoveSeconds, [button, y] {
        CGRect frame = button->frame();
        frame.origin.y = y;
        button->setFrame(frame);
    });
}

// Seven rows of 34 points report 238, so a chooser at y 162 ends at 400, ten points above the
// button's 410. A closing list reports 0, and the minimum of 34 keeps the title row touchable.
// After a row is chosen, topUpDownViewSelectIndex follows directly and sends the button to its
// final place.
void PayByThirdBaseVC::topUpDownViewClickTitle(TopUpDownView* list, double height)
{
    otherText->resignFirstResponder();
    // The chooser grows with its open list, so that touches on the rows reach it.
    CGRect frame = list->frame();
    frame.size.height = std::max<CGFloat>(height, 34);
    list->setFrame(frame);
    submitBtnAnimation(kSubmitListOpenY);
}

void PayByThirdBaseVC::topUpDownViewSelectIndex(TopUpDownView*, unsigned index)
{
    // Indexes 0 to 5 are fixed amounts; index 6 equals the size of moneyArray and falls through to
    // the typed amount.
    if (index < moneyArray.size()) {
        isCustomFee = false;
        otherbg->setHidden(true);
        otherText->setHidden(true);
        submitBtnAnimation(kSubmitFixedY);
        fee = moneyArray[index];
        return;
    }
    // fee keeps its former value here; the typed amount replaces it in checkAmountAndShowProgress.
    isCustomFee = true;
    otherbg->setHidden(false);
    otherText->setHidden(false);
    otherText->setText("");
    m_canGetXXNum->setText("");
    otherText->setKeyboardType(UIKeyboardTypeNumberPad);
    otherText->becomeFirstResponder();
    submitBtnAnimation(kSubmitOtherY);
}

// Lengths are counted in UTF-16 units, as the range is. With "12345", two characters selected and
// "678" pasted, 5 - 2 + 3 = 6 passes. The inner minimum keeps the unsigned subtraction from
// wrapping when the range is longer than the text. Seven digits give at most 9999999 * 100 =
// 999999900 coins, which fits a 32-bit int; eight digits could exceed it.
bool PayByThirdBaseVC::textFieldShouldChangeCharactersInRangeReplacementString(UITextField* textField, NSRange range,
                                                                               const std::string& replacement)
{
    // Deleting is always allowed; nothing may make the amount longer than seven digits, also a
    // paste into a short field (a longer number would not fit the coin count).
    const size_t kept = utf16Length(textField->text()) - std::min(range.length, utf16Length(textField->text()));
    if (!replacement.empty() && kept + utf16Length(replacement) > kMaxAmountDigits)
        return false;
    auto self = std::static_pointer_cast<PayByThirdBaseVC>(shared_from_this());
    // The field asks before it changes its text, so reading it now would give the old amount. The
    // delay lets the edit land first.
    RunLoop::main().performAfter<PayByThirdBaseVC>(seconds(kHintDelaySeconds), self, "canGetXXNum",
                                                   [](PayByThirdBaseVC& page) { page.canGetXXNum(); });
    return true;
}

// Typing 25 shows 2500 coins; an empty field or a zero clears the hint.
void PayByThirdBaseVC::canGetXXNum()
{
    const int amount = intValue(otherText->text());
    m_canGetXXNum->setText(amount == 0 ? std::string() : stringWithFormat("可获得%d星币", amount * kCoinsPerYuan));
}

void PayByThirdBaseVC::touchesBegan(const UITouchSet&, UIEvent*) { otherText->resignFirstResponder(); }

// Every call makes a new HUD and hud then points to that one alone, so an earlier HUD must be
// hidden before the next is shown. Removal on hide keeps finished ones from piling up in the view.
void PayByThirdBaseVC::showHud(const std::string& message)
{
    hud = ProgressHUD::showHUDAddedTo(*view(), true);
    hud->setMode(ProgressHUDModeText);
    hud->setDetailsLabelText(message);
    hud->setMargin(10);
    hud->setYOffset(-50);
    hud->setRemoveFromSuperViewOnHide(true);
}

bool PayByThirdBaseVC::checkAmountAndShowProgress()
{
    // A fixed amount is already in fee from the row choice and needs no check. A refused amount
    // leaves fee unchanged and returns the keyboard to the field.
    if (isCustomFee) {
        const int amount = intValue(otherText->text());
        if (amount <= 0) {
            showHud("请输入充值金额");
            hud->hide(true, third_page_look::kRefusedAmountSeconds);
            otherText->becomeFirstResponder();
            return false;
        }
        fee = amount;
    }
    otherText->resignFirstResponder();
    showHud("正在提交...");
    return true;
}

void PayByThirdBaseVC::hideProgress()
{
    // No HUD exists until the first submit.
    if (hud)
        hud->hide(true);
}

// Each path without an order text has already shown its message when it returns, so the caller can
// simply stop. A lost answer gets an alert, which stays until dismissed; a refusal gets a HUD that
// goes after two seconds.
std::optional<std::string> PayByThirdBaseVC::orderIn(const std::optional<nlohmann::json>& answer, const char* key)
{
    if (!answer) {
        // The order may have been made or not; either way nothing is paid until the user pays
        // it in the payment service, and a new order is safe.
        Log::write(std::string("order answer lost, no ") + key);
        std::make_shared<UIAlertView>(third_page_look::kOrderUnknownTitle, third_page_look::kOrderUnknown,
                                      std::weak_ptr<UIAlertViewDelegate>(), "确定")
            ->show();
        return std::nullopt;
    }
    const nlohmann::json& reply = *answer;
    auto found = reply.find(key);
    // The type is tested before get, which throws on a value that is not a string. An empty text
    // counts as no order.
    if (found != reply.end() && found->is_string() && !found->get<std::string>().empty())
        return found->get<std::string>();
    Log::write(std::string("order reply without ") + key + ": " + reply.dump());
    auto error = reply.find("error");
    showHud(error != reply.end() && error->is_string() && !error->get<std::string>().empty() ? error->get<std::string>()
                                                                                          : third_page_look::kOrderFailed);
    hud->hide(true, third_page_look::kOrderFailedSeconds);
    return std::nullopt;
}
