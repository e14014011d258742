/*
 * Lays a share panel over the current screen and carries the chosen target through to a post. init
 * builds the views, the setters supply room, star and picture, and show attaches the panel. The
 * weibo and QQ zone targets open the compose page and leave their type in sharetype for
 * actionShare; the two weibo posts then wait for a login callback. WeChat skips that page and
 * sends once the picture load has ended. Closing runs through cancelAct, which removes the panel.
 */
#include "social/ShareViewShow.h"

#include "platform/foundation/RunLoop.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/CGAffineTransform.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/ClientConfig.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/ImageRepresentation.h"
#include "shell/ui/OtherApplicationLink.h"
#include "shell/ui/ServiceWebHost.h"

#include <chrono>

using namespace lumora;

namespace ShareViewShowDetail {

constexpr const char* kInitialText = "#哈凡璐摩网手机版#在璐摩网上发现一个人气主播，歌唱得很好，大家都来看看啊!";
constexpr const char* kPostTemplate[] = {"#哈凡璐摩网手机版#在璐摩网上发现一个人气主播 ", " ，歌唱得很好，大家都来看看啊!"};
constexpr const char* kWeChatTemplate[] = {"#哈凡璐摩网手机版#在璐摩网上发现一个人气主播 ", " ，歌唱得很好，来看看啊!"};
// A picture address this short cannot name a picture.
constexpr size_t kShortestPicturePath = 7;
constexpr double kCloseAfterPostSeconds = 1.0;
constexpr double kHudSeconds = 2.0;

std::shared_ptr<UIImage> bundlePng(const std::string& name) { return BundleImage::named(name + ".png"); }

std::shared_ptr<UIButton> imageButton(const CGRect& frame, const std::string& normal, const std::string& pressed)
{
    auto button = std::make_shared<UIButton>(frame);
    button->setImage(bundlePng(normal), UIControlStateNormal);
    button->setImage(bundlePng(pressed), UIControlStateHighlighted);
    return button;
}

std::shared_ptr<UILabel> label(const CGRect& frame, const std::string& text, CGFloat size, UIColor colour)
{
    auto l = std::make_shared<UILabel>(frame);
    l->setText(text);
    l->setFont(UIFont::systemFontOfSize(size));
    l->setTextColor(colour);
    l->setBackgroundColor(UIColor::clearColor());
    return l;
}

struct Target {
    CGPoint origin;
    const char* image;
    const char* title;
    void (ShareViewShow::*action)(UIButton*);
};

// One row feeds the button, its caption and the caption's tap, which finds its action by comparing
// titles, so the titles must differ. Origins are in the chooser's coordinates: the lower captions
// end at 75 + 50 + 15 = 140, just above the cancel button at 144.
const Target kTargets[] = {
    {{30, 6}, "share_Sinabtn", "新浪微博", &ShareViewShow::shareSina},
    {{127, 6}, "share_Qweibobtn", "腾讯微博", &ShareViewShow::shareQWeibo},
    {{224, 6}, "share_Weixinbtn", "微信", &ShareViewShow::shareQWeixin},
    {{30, 75}, "share_Qzonebtn", "QQ空间", &ShareViewShow::shareQZone},
    {{127, 75}, "share_FriendWeixinbtn", "微信朋友圈", &ShareViewShow::shareQFriend},
};

} // namespace ShareViewShowDetail

std::shared_ptr<ShareViewShow> ShareViewShow::self()
{
    return std::static_pointer_cast<ShareViewShow>(shared_from_this());
}

std::shared_ptr<ShareViewShow> ShareViewShow::init()
{
    // Construction and build are separate because build hands self() to buttons and gestures, and
    // self() works only once a shared_ptr owns the panel.
    auto panel = std::make_shared<ShareViewShow>(UIScreen::mainScreen().bounds());
    panel->build();
    return panel;
}

// Adds the layers from back to front: dark background, hidden compose page, chooser. The order
// decides what covers what, so a tap reaches the background only where nothing visible above takes
// it.
void ShareViewShow::build()
{
    using namespace ShareViewShowDetail;
    const CGRect b = bounds();

    _bgView = std::make_shared<UIView>(b);
    _bgView->setBackgroundColor(UIColor::blackColor());
    _bgView->setAlpha(0);
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(self(), &ShareViewShow::shareTapped);
    _bgView->addGestureRecognizer(tap);
    addSubview(_bgView);

    // The compose page.
    shareviewbg = std::make_shared<UIView>(b);
    // Shifted 20 points down, which leaves the top strip free for the status bar that openCompose
    // brings back: on a 480 point high screen the page runs from 20 to 500.
    shareviewbg->setCenter(CGPoint{b.midX(), b.midY() + 20});
    shareviewbg->setBackgroundColor(UIColor::colorWithRed(244 / 255.0, 238 / 255.0, 230 / 255.0, 1));
    shareviewbg->setHidden(true);
    auto titleBar = std::make_shared<UIImageView>(CGRectMake(0, 0, b.width(), 44));
    if (auto bar = UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/topup_navtopbg@2x.png"))
        titleBar->setImage(bar->stretchableImageWithLeftCapWidth(3, 0));
    shareviewbg->addSubview(titleBar);
    auto back = imageButton(CGRectMake(9, 0, 37, 44), "topup_backbtnn", "topup_backbtnp");
    back->addTarget(self(), &ShareViewShow::cancelBtn, UIControlEventTouchUpInside);
    shareviewbg->addSubview(back);
    auto title = label(CGRectMake(60, 12, 200, 20), "分享内容给好友", 18, UIColor::whiteColor());
    title->setTextAlignment(NSTextAlignmentCenter);
    shareviewbg->addSubview(title);
    auto messageBox = std::make_shared<UIImageView>(CGRectMake(15, 58, 291, 201));
    messageBox->setImage(bundlePng("share_messagebg"));
    messageBox->setUserInteractionEnabled(true);
    headviewimg = std::make_shared<UIImageView>(CGRectMake(6, 6, 50, 50));
    headviewimg->setImage(bundlePng("share_headbg"));
    messageBox->addSubview(headviewimg);
    messageview = std::make_shared<UITextView>(CGRectMake(58, 0, 225, 165));
    messageview->setFont(UIFont::systemFontOfSize(15));
    messageview->setTextColor(UIColor::colorWithRed(110 / 255.0, 110 / 255.0, 110 / 255.0, 1));
    messageview->setBackgroundColor(UIColor::clearColor());
    messageview->setText(kInitialText);
    messageBox->addSubview(messageview);
    messageBox->addSubview(label(CGRectMake(7, 176, 50, 20), "分享到", 14, UIColor::darkGrayColor()));
    iconshare = std::make_shared<UIImageView>(CGRectMake(58, 174, 22, 22));
    messageBox->addSubview(iconshare);
    shareviewbg->addSubview(messageBox);
    auto send = imageButton(CGRectMake(15, 270, 290, 40), "share_sendbtnn", "share_sendbtnp");
    send->addTarget(self(), &ShareViewShow::actionShare, UIControlEventTouchUpInside);
    shareviewbg->addSubview(send);
    addSubview(shareviewbg);

    // The chooser, waiting below the bottom edge.
    viewbg = std::make_shared<UIImageView>(bundlePng("share_viewbg"));
    // The frame stays below the panel's edge for good; show lifts the chooser by its transform,
    // and resetting the transform hides it again.
    viewbg->setFrame(CGRectMake(9, b.maxY(), 302, 187));
    viewbg->setUserInteractionEnabled(true);
    for (const Target& t : kTargets) {
        auto button = imageButton(CGRectMake(t.origin.x, t.origin.y, 48, 48), std::string(t.image) + "n",
                                  std::string(t.image) + "p");
        button->addTarget(self(), t.action, UIControlEventTouchUpInside);
        viewbg->addSubview(button);
        // The caption is 80 wide against the button's 48, so it starts 16 further left to share
        // its centre: for x = 30 both are centred on 54.
        auto caption = label(CGRectMake(t.origin.x - 16, t.origin.y + 50, 80, 15), t.title, 12, UIColor::darkGrayColor());
        caption->setTextAlignment(NSTextAlignmentCenter);
        // A tap on the partner's name shares as its icon does.
        caption->setUserInteractionEnabled(true);
        auto captionTap = std::make_shared<UITapGestureRecognizer>();
        captionTap->addTarget(self(), &ShareViewShow::shareByCaption);
        caption->addGestureRecognizer(captionTap);
        viewbg->addSubview(caption);
    }
    auto cancel = std::make_shared<UIButton>(CGRectMake(0, 144, 302, 43));
    cancel->setTitle("取消", UIControlStateNormal);
    cancel->setTitleColor(UIColor::colorWithRed(170 / 255.0, 207 / 255.0, 83 / 255.0, 1), UIControlStateNormal);
    cancel->titleLabel().setFont(UIFont::systemFontOfSize(20));
    cancel->addTarget(self(), &ShareViewShow::cancelBtn, UIControlEventTouchUpInside);
    viewbg->addSubview(cancel);
    addSubview(viewbg);

    auto bg = _bgView;
    UIView::animateWithDuration(kFadeSeconds, [bg] { bg->setAlpha(kBackgroundAlpha); });
}

// The chooser is 187 high but rises by 193, which leaves a gap of 6 below it: on a 480 high screen
// its top moves from 480 to 287 and its bottom ends at 474.
void ShareViewShow::show()
{
    auto chooser = viewbg;
    UIView::animateWithDuration(kFadeSeconds, [chooser] {
        chooser->setTransform(CGAffineTransformMakeTranslation(0, -kChooserRise));
    });
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window || window->subviews().empty())
        return;
    auto top = window->subviews().back();
    // Done before the panel is added, so its own layer is not among those whose running animations
    // are dropped.
    for (const auto& subview : top->subviews())
        subview->layer().removeAllAnimations();
    top->addSubview(shared_from_this());
}

std::string ShareViewShow::roomLink() const { return ClientConfig::webRoot() + roomId; }

// Reads the text view at the moment of the call, so the user's edits are included; the link
// follows after two spaces.
std::string ShareViewShow::postedText() const { return messageview->text() + "  " + roomLink(); }

std::string ShareViewShow::weChatDeepLink() const
{
    return "lumora://" + serviceWebHost() + "/?action=openLive&roomId=" + roomId + "&userId=" + userId;
}

void ShareViewShow::shareSina(UIButton*) { openCompose(SinaWeibo, "share_Sinabtnn"); }
void ShareViewShow::shareQWeibo(UIButton*) { openCompose(TencentWeibo, "share_Qweibobtnn"); }
void ShareViewShow::shareQZone(UIButton*) { openCompose(QQZone, "share_Qzonebtnn"); }
void ShareViewShow::shareQWeixin(UIButton*) { sendToWeChat(WeChatChat); }
void ShareViewShow::shareQFriend(UIButton*) { sendToWeChat(WeChatMoments); }

// The gesture brings only its view, so the target is found by the caption's text. The action gets
// a null sender, which those handlers ignore.
void ShareViewShow::shareByCaption(UITapGestureRecognizer* tap)
{
    auto* caption = dynamic_cast<UILabel*>(tap->view());
    for (const auto& target : ShareViewShowDetail::kTargets)
        if (caption && caption->text() == target.title)
            (this->*target.action)(nullptr);
}

// Fills the page from the fields as they are now, so nickName and imgPath must be set before a
// target is picked.
void ShareViewShow::openCompose(ShareType type, const char* iconImage)
{
    using namespace ShareViewShowDetail;
    sharetype = type;
    messageview->setText(kPostTemplate[0] + nickName + kPostTemplate[1]);
    auto chooser = viewbg;
    UIView::animateWithDuration(kFadeSeconds, [chooser] { chooser->setTransform(CGAffineTransformIdentity); });
    shareviewbg->setHidden(false);
    UIApplication::sharedApplication().setStatusBarHidden(false);
    // The load may outlast the panel; the weak reference lets the image view go, and the callback
    // then does nothing.
    std::weak_ptr<UIImageView> head = headviewimg;
    UIImageViewWebCache::setImageWithURL(*headviewimg, imgPath, bundlePng("share_headbg"),
                                         [head](std::shared_ptr<UIImage> image, const std::optional<Error>&, ImageCacheType) {
                                             auto view = head.lock();
                                             if (view && image) {
                                                 view->layer().setCornerRadius(3);
                                                 view->setClipsToBounds(true);
                                             }
                                         });
    iconshare->setImage(bundlePng(iconImage));
}

// There is no compose page on this path, so the text with the star's name goes into the hidden
// text view, from which postedText takes it.
void ShareViewShow::sendToWeChat(ShareType type)
{
    using namespace ShareViewShowDetail;
    sharetype = type;
    messageview->setText(kWeChatTemplate[0] + nickName + kWeChatTemplate[1]);
    if (imgPath.size() <= kShortestPicturePath)
        return sendWeChatNow(type);
    // The send waits for the star's picture, and goes with the placeholder when it cannot load.
    std::weak_ptr<ShareViewShow> weak = self();
    // The image already in the view doubles as the placeholder, so something remains to send after
    // a failed load. The callback ignores its image: sendWeChatNow reads the view, relying on the
    // loader having filled it first. If the panel has gone by then, nothing is sent.
    UIImageViewWebCache::setImageWithURL(*headviewimg, imgPath, headviewimg->image(),
                                         [weak, type](std::shared_ptr<UIImage>, const std::optional<Error>&, ImageCacheType) {
                                             if (auto panel = weak.lock())
                                                 panel->sendWeChatNow(type);
                                         });
}

void ShareViewShow::sendWeChatNow(ShareType type)
{
    // Tests the length of the address, not the result of the load. An address of 7 characters
    // gives the chat message the icon7 image; one of 8 gives it whatever headviewimg holds, which
    // may be the placeholder.
    const bool pictureLoaded = imgPath.size() > ShareViewShowDetail::kShortestPicturePath;
    if (type == WeChatChat) {
        WeChatApi::registerApp(ClientConfig::weChatAppId());
        shareAppContentByWX(pictureLoaded ? headviewimg->image() : UIImage::imageNamed("icon7"), postedText(),
                            WeChatSceneSession, false);
    } else {
        sendImgAndTextContent(headviewimg->image(), postedText(), WeChatSceneTimeline, true);
    }
}

// False, with the offer to install WeChat, when it is not installed.
static bool shareViewShowWeChatReady(const std::shared_ptr<ShareViewShow>& panel)
{
    // Both senders ask this first. On false they return without sending and leave the panel up,
    // since it is the delegate that handles the alert's answer.
    if (WeChatApi::isWXAppInstalled())
        return true;
    auto alert = std::make_shared<UIAlertView>("", "此操作要安装微信客户端，确定要安装微信吗？", panel, "取消",
                                               std::vector<std::string>{"确定"});
    alert->setTag(ShareViewShow::kInstallWeChatTag);
    alert->show();
    return false;
}

// The text goes in as the description, and extInfo carries the link back to the room. The panel
// closes once the request is handed over, without waiting for WeChat's answer.
void ShareViewShow::shareAppContentByWX(const std::shared_ptr<UIImage>& image, const std::string& content, int scene,
                                        bool isText)
{
    if (!shareViewShowWeChatReady(self()))
        return;
    WeChatSendMessageReq req;
    req.message.description = content;
    if (image)
        req.message.thumbData = ImageRepresentation::png(*image);
    WeChatAppExtendObject extension;
    extension.extInfo = weChatDeepLink();
    req.message.mediaObject = extension;
    req.bText = isText;
    req.scene = scene;
    WeChatApi::sendReq(req);
    cancelAct();
}

void ShareViewShow::sendImgAndTextContent(const std::shared_ptr<UIImage>& image, const std::string& content, int scene,
                                          bool isText)
{
    if (!shareViewShowWeChatReady(self()))
        return;
    WeChatSendMessageReq req;
    WeChatImageObject picture;
    if (image) {
        req.message.thumbData = ImageRepresentation::png(*image);
        picture.imageData = req.message.thumbData;
    }
    req.message.mediaObject = picture;
    req.bText = isText;
    req.text = content;
    req.scene = scene;
    WeChatApi::sendReq(req);
    cancelAct();
}

// The two weibo targets only ask for an authorisation here and post from the login callbacks,
// while QQ zone is handed its content at once. The progress sign runs for a fixed 2 seconds,
// whatever becomes of the post.
void ShareViewShow::actionShare(UIButton*)
{
    using namespace ShareViewShowDetail;
    hud = ProgressHUD::showHUDAddedTo(*this, true);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kHudSeconds);
    messageview->resignFirstResponder();
    switch (sharetype) {
    case SinaWeibo:
        // The member must be set before TestShowLogin: with a usable stored record that call comes
        // straight back into SinaWeiBoAccountExist, which posts nothing while single_sinashare is
        // null.
        single_sinashare = SinaWeiboAuth::initWithDelegate(self());
        single_sinashare->TestShowLogin();
        break;
    case TencentWeibo:
        single_tecentshare = TecentShareAuth::initWithDelegate(self());
        single_tecentshare->TestShowLogin();
        break;
    case QQZone:
        single_tecentshare = TecentShareAuth::initWithDelegate(self());
        // The link is an argument of its own here, so the bare text is passed; postedText would
        // add the link a second time.
        single_tecentshare->shareToQZone(messageview->text(), imgPath, roomLink());
        break;
    default: break;
    }
}

// Reached after a new login and, through SinaWeiBoAccountExist, with a stored authorisation. Text
// and picture are read only now, so edits made while the login was under way are posted too.
void ShareViewShow::SinaWeiBoLoginOK(const std::string&)
{
    if (!single_sinashare)
        return;
    single_sinashare->shareTextAndImage(postedText(), headviewimg->image());
    single_sinashare->setM_delegate({});
    postedAfterAuthorisation();
}

void ShareViewShow::SinaWeiBoAccountExist(const std::string& id) { SinaWeiBoLoginOK(id); }

// The same course as for Sina, including the wait: nothing is posted until Tencent's authorisation
// is confirmed.
void ShareViewShow::TecentLoginLoginOK(const std::string&)
{
    if (!single_tecentshare)
        return;
    single_tecentshare->shareToQWeibo(postedText(), headviewimg->image());
    single_tecentshare->setM_delegate({});
    postedAfterAuthorisation();
}

void ShareViewShow::TecentAccountExist(const std::string& id) { TecentLoginLoginOK(id); }

// Closes the panel one second after the post was started, whether or not the service has answered.
// Going through cancelBtn also hides the status bar that openCompose had shown.
void ShareViewShow::postedAfterAuthorisation()
{
    RunLoop::main().performAfter<ShareViewShow>(
        std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(ShareViewShowDetail::kCloseAfterPostSeconds)),
        self(), "handleBackAction", [](ShareViewShow& panel) { panel.cancelBtn(nullptr); });
}

// Also serves the tap on the dark background and the delayed close. The slide down and the fade in
// cancelAct both take 0.35 seconds, so the chooser is out of sight when the panel is removed.
void ShareViewShow::cancelBtn(UIButton*)
{
    UIApplication::sharedApplication().setStatusBarHidden(true);
    cancelAct();
    auto chooser = viewbg;
    auto compose = shareviewbg;
    UIView::animateWithDuration(kFadeSeconds, [chooser, compose] {
        chooser->setTransform(CGAffineTransformIdentity);
        compose->setTransform(CGAffineTransformIdentity);
    });
}

void ShareViewShow::shareTapped() { cancelBtn(nullptr); }

// The panel leaves its superview only in the completion block, as removing it at once would cut
// the fade off. The weak reference keeps the animation from prolonging the panel's life.
void ShareViewShow::cancelAct()
{
    auto bg = _bgView;
    std::weak_ptr<UIView> weak = shared_from_this();
    UIView::animateWithDuration(kFadeSeconds, [bg] { bg->setAlpha(0); }, [weak](bool) {
        if (auto panel = weak.lock())
            panel->removeFromSuperview();
    });
}

void ShareViewShow::touchesBegan(const UITouchSet&, UIEvent*) { messageview->resignFirstResponder(); }

// Only button 1 of the alert with tag 101 opens the store page; cancelling leaves the panel as it
// is.
void ShareViewShow::alertViewClickedButtonAtIndex(UIAlertView* alertView, int buttonIndex)
{
    if (alertView && alertView->tag() == kInstallWeChatTag && buttonIndex == 1)
        OtherApplicationLink::open(kWeChatStorePage);
}
