#pragma once
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextFieldDelegate.h"
#include "recharge/PayByBaseVC.h"
#include "recharge/TopUpDownView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The page of the recharges paid through an outside payment service: the amount chooser (six
// fixed amounts and another amount typed in), the other-amount field with its coin hint, and the
// submit button whose action each payment path fills. Coins cost 1 yuan per 100.
class PayByThirdBaseVC : public PayByBaseVC, public TopUpDownViewDelegate, public lumora::UITextFieldDelegate {
public:
    static constexpr int kCoinsPerYuan = 100;
    static constexpr size_t kMaxAmountDigits = 7;
    static constexpr double kHintDelaySeconds = 0.2;
    static constexpr double kSubmitMoveSeconds = 0.3;
    static constexpr lumora::CGFloat kSubmitFixedY = 208;
    static constexpr lumora::CGFloat kSubmitOtherY = 249;
    static constexpr lumora::CGFloat kSubmitListOpenY = 410;
    static constexpr const char* kSubmitTitle = "确认支付";

    void viewDidLoad() override;
    // The submit button's action; the payment paths override it.
    virtual void actionSubmit(lumora::UIButton* sender) {}
    void submitBtnAnimation(lumora::CGFloat y);

    void topUpDownViewClickTitle(TopUpDownView* chooser, double height) override;
    void topUpDownViewSelectIndex(TopUpDownView* chooser, unsigned index) override;
    bool textFieldShouldChangeCharactersInRangeReplacementString(lumora::UITextField* textField, lumora::NSRange range,
                                                                 const std::string& replacement) override;
    // The hint of the coins the typed amount buys.
    void canGetXXNum();
    void touchesBegan(const lumora::UITouchSet& touches, lumora::UIEvent* event) override;

    std::vector<int> moneyArray;
    int fee = 10;
    bool isCustomFee = false;
    std::shared_ptr<lumora::UIButton> submitBtn;
    std::shared_ptr<TopUpDownView> chooser;
    // The progress HUD shown at the moment.
    std::shared_ptr<lumora::ProgressHUD> hud;

protected:
    // The start of every submit: takes the typed amount (or refuses an empty or zero one with a
    // message, and answers false), then shows "正在提交..." until the request is answered.
    bool checkAmountAndShowProgress();
    // Hides the progress HUD, animated.
    void hideProgress();
    // The payment service's order text under `key` of the order reply. A reply without one is a
    // failed order: its `error` text (or a general one) is shown, and nothing is answered. No
    // reply, or one that is no JSON object, leaves the order unknown, and the user is told so.
    std::optional<std::string> orderIn(const std::optional<nlohmann::json>& reply, const char* key);
    // The title, fee 10 and the account header, as every payment page opens.
    void openAs(const std::string& title);

    std::shared_ptr<lumora::UIImageView> otherbg;
    std::shared_ptr<lumora::UILabel> m_canGetXXNum;
    std::shared_ptr<lumora::UITextField> otherText;

private:
    void showHud(const std::string& message);
};
