// A send is named wherever the user is told of it, and the name comes from the service: one of
// any length is shown cut, never inside a character and with the brackets it opened closed, so
// that what names it stays readable and the question it asks keeps its buttons on the screen.
#include "tests/gifts/GiftPanelFixture.h"
#include "tests/testkit/KeepRender.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "service/PaidSend.h"
#include "service/PaidSendName.h"

namespace {

using namespace lumora;

std::string times(const std::string& text, int count)
{
    std::string all;
    for (int i = 0; i < count; ++i)
        all += text;
    return all;
}

// The cut at its edges: a name that just fits is whole, one unit more is cut, and a character
// of two units that would straddle the limit goes whole to the cut.
TEST(PaidSendWhatShown, IsCutAfterItsLimitNeverInsideACharacter)
{
    const struct {
        std::string what, shown;
    } rows[] = {
        {"", "付费发送"},
        {times("玫", 40), times("玫", 40)},
        {times("玫", 41), times("玫", 40) + "…"},
        {"a" + times("𠮷", 20), "a" + times("𠮷", 19) + "…"},
        {times("𠮷", 20), times("𠮷", 20)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(paidSendWhatShown(row.what), row.shown) << row.what;
    EXPECT_EQ(paidSendName(times("玫", 41), 500), times("玫", 40) + "…（500星币）");
}

// A cut inside brackets the name opened closes them after the mark, innermost first; brackets
// closed before the cut, or a closer that matches no opener, add nothing.
TEST(PaidSendWhatShown, ACutInsideBracketsKeepsTheirClosers)
{
    const struct {
        std::string what, shown;
    } rows[] = {
        {"点歌《" + times("晚风", 20) + "》", "点歌《" + times("晚风", 18) + "晚…》"},
        {"点歌《晚风（" + times("玫", 40) + "）》", "点歌《晚风（" + times("玫", 34) + "…）》"},
        {"点歌《晚风》" + times("玫", 40), "点歌《晚风》" + times("玫", 34) + "…"},
        {"(a)[b]“" + times("玫", 40) + "”", "(a)[b]“" + times("玫", 33) + "…”"},
        {"》" + times("玫", 40), "》" + times("玫", 39) + "…"},
        {"点歌《" + times("玫", 36) + "》", "点歌《" + times("玫", 36) + "》"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(paidSendWhatShown(row.what), row.shown) << row.what;
    EXPECT_EQ(paidSendName("点歌《" + times("晚风", 20) + "》", 500), "点歌《" + times("晚风", 18) + "晚…》（500星币）");
}

class PaidSendNameTest : public GiftPanelTest {
protected:
    void TearDown() override
    {
        simulateFullDiskUnder({});
        GiftPanelTest::TearDown();
    }
};

// A name of one unit and then characters of two (𠮷, a surrogate pair each): the cut after the 40th
// unit falls inside a character and moves back before it.
TEST_F(PaidSendNameTest, AGiftNamedInTwoMegabytesIsShownCutWhereItsSendAsks)
{
    const std::string name = "玫" + times("𠮷", 2 * 1024 * 1024 / 4);
    const std::string shown = "玫" + times("𠮷", 19);
    // The send's record can't be kept, so it asks first, naming the send.
    simulateFullDiskUnder(UserDefaults::standardUserDefaults().path().parent_path());
    auto panel = openPanel();
    // The gift picked is named so in the catalogue.
    GiftMallInfo::sharedInstance().arrGift[pick(*panel, 101)]->giftName = name;
    uitest::tap(panel->sendGiftBtn());
    ASSERT_TRUE(waitFor([] { return alert() != nullptr; }));
    RunLoop::main().advance(seconds(0.5)); // it has shown
    window->layoutIfNeeded();
    keepScreenRender("paid-send-long-name.png");

    ASSERT_LT(alert()->message().size(), 1000u) << "the name is cut"; // and not printed whole
    EXPECT_NE(PaidSend::stillSettling().find(shown + "… 1星币"), std::string::npos)
        << "a screen held behind the send names it cut too";
    EXPECT_EQ(alert()->message().substr(0, alert()->message().find("：")), shown + "…（1星币）") << "cut, and marked so";
    auto cancel = uitest::findByText(*alert(), "取消");
    ASSERT_TRUE(cancel);
    EXPECT_LE(cancel->convertRectToView(cancel->bounds(), window.get()).maxY(), window->bounds().maxY());
    uitest::tap(*cancel);
    settle();
    EXPECT_FALSE(alert());
    EXPECT_TRUE(calls("MobileService.GiftService.sendGift").empty());
}

} // namespace
