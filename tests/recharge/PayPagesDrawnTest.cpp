// What the pay pages draw: the word on each page's pay button, and the phone card's tip whole,
// down to the customer service's QQ number at its end.
#include "tests/recharge/RechargeLoopback.h"
#include "tests/testkit/KeepRender.h"

#include "recharge/PayByAlipayVC.h"
#include "recharge/PayByMobleCardView.h"
#include "recharge/UnionPayCardVC.h"

#include <functional>

using namespace lumora;

namespace {

// The pixels of a picture that pass `test` (one 0xAARRGGBB pixel).
int pixelsWhere(const UIImage& picture, const std::function<bool(uint32_t)>& test)
{
    int count = 0;
    for (int y = 0; y < picture.pixelHeight(); ++y)
        for (int x = 0; x < picture.pixelWidth(); ++x)
            count += test(picture.pixelAt(x, y));
    return count;
}

// Near white and opaque: the word on the orange bar, of which the bar itself has none.
bool isWhite(uint32_t argb)
{
    return (argb >> 24) > 200 && ((argb >> 16) & 0xFF) > 230 && ((argb >> 8) & 0xFF) > 230 && (argb & 0xFF) > 230;
}

bool isInk(uint32_t argb) { return (argb >> 24) > 128; }

using PayPagesDrawnTest = RechargeLoopbackTest;

TEST_F(PayPagesDrawnTest, EveryPayButtonCarriesItsWord)
{
    const struct {
        const char* name;
        std::function<std::shared_ptr<UIViewController>()> open;
        std::function<std::shared_ptr<UIButton>(UIViewController&)> button;
        const char* word;
    } pages[] = {
        {"alipay", [] { return std::make_shared<PayByAlipayVC>(); }, nullptr, "确认支付"},
        {"credit-card", [] { return std::make_shared<PayByCreditVC>(); }, nullptr, "确认支付"},
        {"deposit-card", [] { return std::make_shared<PayByDepositVC>(); }, nullptr, "确认支付"},
        {"phone-card", [] { return std::make_shared<PayByMobleCardView>(); },
         [](UIViewController& page) { return static_cast<PayByMobleCardView&>(page).submitBtn; }, "确认充值"},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        screen = std::make_unique<RechargeScreen>();
        auto page = p.open();
        screen->present(page);
        auto button = p.button ? p.button(*page) : static_cast<PayByThirdBaseVC&>(*page).submitBtn;
        EXPECT_EQ(button->currentTitle(), p.word);
        EXPECT_EQ(uitest::findByText(*page->view(), p.word).get(), button.get()) << "the page shows the word";
        keepRender(*button, std::string("pay-button-") + p.name + ".png");
        RechargeScreen::render(std::string("pay-page-") + p.name);
        EXPECT_GT(pixelsWhere(*ViewRenderer::render(*button), isWhite), 100) << "the word is drawn on the bar";
    }
}

TEST_F(PayPagesDrawnTest, ThePhoneCardTipIsDrawnWholeDownToTheServiceQQ)
{
    auto page = std::make_shared<PayByMobleCardView>();
    screen->present(page);
    std::shared_ptr<UILabel> tip;
    for (const auto& label : uitest::findAllOfClass<UILabel>(*page->view()))
        if (label->text().starts_with("提示：") && label->text().ends_with(PayByMobleCardView::kServiceQQ))
            tip = label;
    ASSERT_TRUE(tip);
    const CGRect frame = tip->frame();
    EXPECT_GE(frame.size.height, tip->sizeThatFits(CGSizeMake(frame.size.width, 0)).height);
    EXPECT_LE(frame.maxY(), page->view()->bounds().size.height) << "on the screen";
    keepRender(*tip, "phone-card-tip.png");
    RechargeScreen::render("phone-card-tip-page");

    // The same text in a label with room to spare draws as much ink: nothing of it is cut.
    UILabel whole(CGRectMake(0, 0, frame.size.width, 400));
    whole.setNumberOfLines(0);
    whole.setFont(tip->font());
    whole.setTextColor(tip->textColor());
    whole.setText(tip->text());
    const int drawn = pixelsWhere(*ViewRenderer::render(*tip), isInk);
    const int needed = pixelsWhere(*ViewRenderer::render(whole), isInk);
    EXPECT_NEAR(drawn, needed, needed / 50) << "of the tip's ink";
}

} // namespace
