// The sharing panel over a window, its five targets through the SDK stand-ins, the star's
// picture from the stand-in service.
#include "social/ShareViewShow.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/KeepRender.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/QQOAuth.h"
#include "platform/sdk/SinaWeibo.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "shell/ui/ImageRepresentation.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using namespace std::chrono_literals;

// The two texts differ near the end, where the one for composed posts adds 大家都, so a target that
// is given the other text fails its check. Both carry the nickname that open() sets.
constexpr const char* kWeChatText = "#哈凡璐摩网手机版#在璐摩网上发现一个人气主播 小鹿 ，歌唱得很好，来看看啊!";
constexpr const char* kPostText = "#哈凡璐摩网手机版#在璐摩网上发现一个人气主播 小鹿 ，歌唱得很好，大家都来看看啊!";

class ShareViewShowTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        WeChatApi::reset();
        WeChatApi::setInstalled(true);
        SinaWeibo::reset();
        QQOAuth::reset();
        // A login stored by an earlier test would let a share post without asking, so both stored
        // authorisations are removed.
        UserDefaults::standardUserDefaults().removeObjectForKey(SinaWeiboAuth::kAuthDataKey);
        UserDefaults::standardUserDefaults().removeObjectForKey(TecentShareAuth::kAuthDataKey);
    }
    void TearDown() override
    {
        UIApplication::sharedApplication().reset();
        WeChatApi::reset();
        SinaWeibo::reset();
        QQOAuth::reset();
        ServiceLoopbackTest::TearDown();
    }
    std::string starPicture() const { return service.webRoot() + "img/star/64x64/20001.png"; }
    // Shows the panel for room 60001 and star 20001 and gives it a second to finish opening. An
    // empty path means a star without a picture, which leads to the fallback pictures checked
    // below.
    std::shared_ptr<ShareViewShow> open(const std::string& imgPath)
    {
        auto panel = ShareViewShow::init();
        panel->setLivingType(0);
        panel->setImgPath(imgPath);
        panel->setRoomId("60001");
        panel->setUserId("20001");
        panel->setNickName("小鹿");
        panel->show();
        RunLoop::main().advance(1s);
        return panel;
    }
    std::string link() const { return service.webRoot() + "60001"; }
    // Stores an authorisation as a login would leave it. The expiry lies 600 s ahead, so it is
    // still valid during the test; the key of the user's id differs between the services and is
    // passed in.
    static void store(const char* key, const char* idKey, const char* id)
    {
        UserDefaults::standardUserDefaults().setObject(
            {{"AccessTokenKey", "tok"}, {"ExpirationDateKey", Clock::timeIntervalSince1970() + 600}, {idKey, id}}, key);
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
};

TEST_F(ShareViewShowTest, WeChatTargetsSendAtOnceWithTheRoomLinkAndClose)
{
    struct Case {
        const char* what;
        bool chat;
        bool picture;
    } cases[] = {{"chat, no picture", true, false}, {"chat", true, true},
                 {"moments, no picture", false, false}, {"moments", false, true}};
    const auto icon = ImageRepresentation::png(*UIImage::imageNamed("icon7"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the requests for each case makes request 0 the one of this case. The install
        // flag and the registration are set again after the reset, since a send depends on them.
        WeChatApi::reset();
        WeChatApi::setInstalled(true);
        WeChatApi::registerApp(ClientConfig::weChatAppId());
        auto panel = open(c.picture ? starPicture() : "");
        c.chat ? panel->shareQWeixin(nullptr) : panel->shareQFriend(nullptr);
        // The request can come late, as a star's picture has to be fetched before it is sent.
        ASSERT_TRUE(waitFor([] { return !WeChatApi::sentRequests().empty(); }));
        const auto& sent = WeChatApi::sentRequests()[0];
        const std::string text = std::string(kWeChatText) + "  " + link();
        auto thumb = UIImage::imageWithData(sent.message.thumbData);
        ASSERT_TRUE(thumb);
        if (c.picture)
            EXPECT_EQ(thumb->pixelWidth(), 64) << "the star's picture";
        if (c.chat) {
            EXPECT_EQ(sent.scene, WeChatSceneSession);
            EXPECT_FALSE(sent.bText);
            EXPECT_EQ(sent.message.description, text);
            auto* extension = std::get_if<WeChatAppExtendObject>(&sent.message.mediaObject);
            ASSERT_TRUE(extension);
            // The link into the application needs the host part alone: substr skips the 7
            // characters of the scheme and drops the closing slash, so a root of 20 characters
            // keeps 12.
            EXPECT_EQ(extension->extInfo, "lumora://" + service.webRoot().substr(7, service.webRoot().size() - 8) +
                                              "/?action=openLive&roomId=60001&userId=20001");
            if (!c.picture)
                EXPECT_EQ(sent.message.thumbData, icon) << "the application's icon stands in";
        } else {
            // A post to the moments has its text in the text field instead of the description, and
            // one picture serves as both image and thumbnail.
            EXPECT_EQ(sent.scene, WeChatSceneTimeline);
            EXPECT_TRUE(sent.bText);
            EXPECT_EQ(sent.text, text);
            auto* image = std::get_if<WeChatImageObject>(&sent.message.mediaObject);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->imageData, sent.message.thumbData);
            if (!c.picture)
                EXPECT_EQ(thumb->pixelWidth(), UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/share_headbg.png")->pixelWidth())
                    << "the placeholder";
        }
        RunLoop::main().advance(1s);
        EXPECT_EQ(panel->superview(), nullptr);
    }
}

TEST_F(ShareViewShowTest, APartnersNameSharesAsItsIconDoes)
{
    struct Case {
        const char* caption;
        ShareViewShow::ShareType type;
        bool composes;
    } cases[] = {{"新浪微博", ShareViewShow::SinaWeibo, true},
                 {"腾讯微博", ShareViewShow::TencentWeibo, true},
                 {"微信", ShareViewShow::WeChatChat, false},
                 {"QQ空间", ShareViewShow::QQZone, true},
                 {"微信朋友圈", ShareViewShow::WeChatMoments, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        WeChatApi::reset();
        WeChatApi::setInstalled(true);
        WeChatApi::registerApp(ClientConfig::weChatAppId());
        auto panel = open("");
        auto caption = uitest::findByText(*panel->viewbg, c.caption);
        ASSERT_TRUE(caption);
        uitest::tap(*caption);
        EXPECT_EQ(panel->sharetype, c.type);
        // The three composing targets open the page for editing and send nothing yet. The WeChat
        // ones send at once: with no picture to fetch, the request is there right after the tap.
        EXPECT_EQ(!panel->shareviewbg->isHidden(), c.composes);
        EXPECT_EQ(WeChatApi::sentRequests().size(), c.composes ? 0u : 1u);
        // Takes away the panels that stay open for composing, so that the next case starts with
        // its own alone.
        panel->removeFromSuperview();
    }
}

TEST_F(ShareViewShowTest, WithoutWeChatTheInstallIsOfferedAndThePanelStays)
{
    WeChatApi::setInstalled(false);
    UIApplication::sharedApplication().setURLOpener([](const std::string&) { return true; }); // the store is installed
    auto panel = open("");
    panel->shareQFriend(nullptr);
    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "此操作要安装微信客户端，确定要安装微信吗？");
    RunLoop::main().advance(1s);
    uitest::tap(*uitest::findByText(*alerts[0], "确定"));
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), std::vector<std::string>{ShareViewShow::kWeChatStorePage});
    EXPECT_TRUE(WeChatApi::sentRequests().empty());
    // A WeChat send closes its panel within a second, so after two the panel is known to stay.
    RunLoop::main().advance(2s);
    EXPECT_NE(panel->superview(), nullptr);
}

TEST_F(ShareViewShowTest, WeiboWithAStoredTokenPostsTheEditedTextWithoutALoginAndClosesASecondLater)
{
    store(SinaWeiboAuth::kAuthDataKey, "UserIDKey", "WB-1");
    auto panel = open(starPicture());
    panel->shareSina(nullptr);
    EXPECT_FALSE(panel->shareviewbg->isHidden());
    EXPECT_EQ(panel->messageview->text(), kPostText);
    // The post takes its picture from the compose page, so the picture must have arrived; a width
    // of 64 pixels identifies the star's own.
    ASSERT_TRUE(waitFor([&] { return panel->headviewimg->image() && panel->headviewimg->image()->pixelWidth() == 64; }));
    RunLoop::main().advance(1s);
    keepScreenRender("share-compose.png");

    panel->messageview->setText("改过的话");
    // With a valid token the post goes out directly, so the login count read before the send has
    // to stay the same.
    const int logins = SinaWeibo::logInCount();
    panel->actionShare(nullptr);
    EXPECT_EQ(SinaWeibo::logInCount(), logins);
    ASSERT_EQ(SinaWeibo::sentRequests().size(), 1u);
    const auto& post = *SinaWeibo::sentRequests()[0];
    EXPECT_TRUE(post.url().ends_with("statuses/upload.json"));
    // The link is not in the text the user edits: it is added after two spaces when the post is
    // made.
    EXPECT_EQ(std::get<std::string>(post.params().at("status")), "改过的话  " + link());
    EXPECT_EQ(std::get<std::shared_ptr<UIImage>>(post.params().at("pic")), panel->headviewimg->image());
    // At 0.9 s the panel is still there and at 1.9 s it is gone, which brackets the one second.
    RunLoop::main().advance(900ms);
    EXPECT_NE(panel->superview(), nullptr);
    RunLoop::main().advance(1s);
    EXPECT_EQ(panel->superview(), nullptr);
    SinaWeibo::sentRequests()[0]->finish({}); // no longer told to the panel
}

TEST_F(ShareViewShowTest, TencentWeiboPostsAfterTheStoredAuthorisationAndQQZoneGetsTheTextWithoutTheLink)
{
    store(TecentShareAuth::kAuthDataKey, "OpenIDKey", "OPEN-1");
    auto panel = open("");
    panel->shareQWeibo(nullptr);
    panel->actionShare(nullptr);
    ASSERT_EQ(QQOAuth::sentAPIRequests().size(), 1u);
    EXPECT_EQ(QQOAuth::sentAPIRequests()[0].params.at("content"), std::string(kPostText) + "  " + link());
    RunLoop::main().advance(2s);
    EXPECT_EQ(panel->superview(), nullptr);

    panel = open(starPicture());
    panel->shareQZone(nullptr);
    panel->messageview->setText("改过的话");
    // Makes the QQ zone send fail. The link travels in a field of its own, so the description is
    // the edited text alone.
    QQOAuth::setQZoneResult(-1);
    panel->actionShare(nullptr);
    ASSERT_EQ(QQOAuth::sharedNews().size(), 1u);
    const auto& news = QQOAuth::sharedNews()[0];
    EXPECT_EQ(news.description, "改过的话");
    EXPECT_EQ(news.url, link());
    EXPECT_EQ(news.previewImageURL, starPicture());
    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "发送失败");
    RunLoop::main().advance(3s);
    EXPECT_NE(panel->superview(), nullptr) << "a QQ zone send leaves the panel open";
}

TEST_F(ShareViewShowTest, TappingTheDarkBackgroundClosesThePanelEvenOverTheComposePage)
{
    auto panel = open("");
    keepScreenRender("share-chooser.png");
    EXPECT_NEAR(panel->_bgView->alpha(), 0.7, 1e-9);
    panel->shareSina(nullptr);
    // The compose page covers y 400, while y 10 lies above it on the dark background, so just the
    // second tap closes the panel.
    uitest::tapAt(*window, {160, 400});
    RunLoop::main().advance(1s);
    EXPECT_NE(panel->superview(), nullptr) << "a tap on the compose page";
    uitest::tapAt(*window, {160, 10});
    RunLoop::main().advance(1s);
    EXPECT_EQ(panel->superview(), nullptr);
}

} // namespace
