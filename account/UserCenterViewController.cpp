// The user centre's own mode, its actions and its child screens.
#include "account/UserCenterViewController.h"

#include "account/UserListViewController.h"

#include "account/BackButton.h"
#include "account/ChildScreens.h"
#include "account/ModifyInfoViewController.h"
#include "account/UserListViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "service/AppHttpRequest.h"
#include "service/BalanceLooks.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/DeviceInfo.h"
#include "shell/ui/LeftMenuActions.h"
#include "shell/ui/RechargeScreens.h"
#include "shell/ui/ServiceMessage.h"
#include "shell/ui/SocialScreens.h"

#include <nlohmann/json.hpp>

#include <cstdio>

using namespace lumora;

namespace {

constexpr double kChildSlideSeconds = 0.35;
// The last level that still has a next icon: 31 asks for icon 32, while 32 passes -1 in its place.
constexpr int kLastRichLevelWithNext = 31;
// The same limit for the star row: 34 asks for icon 35, while 35 passes -1.
constexpr int kLastStarLevelWithNext = 34;

// Makes an image view, adds it to the parent and returns it for the caller to keep. Without an
// image name the picture is left unset, as for the level bars, which show a background colour.
std::shared_ptr<UIImageView> imageView(UIView& parent, CGRect frame, const std::string& image = {})
{
    auto v = std::make_shared<UIImageView>(frame);
    if (!image.empty())
        v->setImage(UIImage::imageNamed(image));
    parent.addSubview(v);
    return v;
}

} // namespace

// Builds the views shared by both modes first, then parts by isOther, which therefore has to be
// set before the view loads. The order matters: buildOwnViews makes the button that connectActions
// binds and the bars that layOutOtherMode hides, and the user's data is filled in last.
void UserCenterViewController::viewDidLoad()
{
    ProfilePage::viewDidLoad();
    buildOtherUserViews("", isOther);
    // The content scrolls inside the screen below the title bar.
    const CGRect content = secondView->frame();
    // The scroll view takes over the content's frame and the content moves to the scroll view's
    // origin, so it stays at the same place on the screen. The frame was copied beforehand because
    // secondView's own is overwritten here.
    myscrollview = std::make_shared<UIScrollView>(content);
    secondView->removeFromSuperview();
    secondView->setFrame(CGRectMake(0, 0, content.size.width, content.size.height));
    myscrollview->addSubview(secondView);
    myscrollview->setClipsToBounds(true);
    myscrollview->setContentSize(content.size);
    view()->addSubview(myscrollview);
    // The page grows to the window's height and the content to that less the 44 of the title bar:
    // 568 gives 524. Scroll view and content are then equally high, so scrolling is turned off.
    if (DeviceInfo::isIphone5Device()) {
        // The whole window: no status bar is drawn above the page.
        const CGFloat height = UIScreen::mainScreen().bounds().size.height;
        CGRect frame = view()->frame();
        view()->setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, height));
        secondView->setFrame(CGRectMake(0, 0, content.size.width, height - 44));
        myscrollview->setFrame(CGRectMake(0, 44, content.size.width, height - 44));
        myscrollview->setScrollEnabled(false);
    }
    // Runs in other mode too, although that mode hides the bars and the top-up button:
    // connectActions and layOutOtherMode use them without a null check.
    buildOwnViews();
    connectActions();
    if (isOther) {
        myscrollview->setScrollEnabled(false);
        showBackArrow(*this);
        setTitleBarText("Ta的档案");
        layOutOtherMode();
        setOtherUserInfo();
    } else {
        setTitleBarText("我的档案");
        setNavLeftMenuImg();
        roomCaption->setText("星币"); // the own row shows the coin balance
        setUserInfo();
        // A change of the user's info renews the coin text alone; names, counts and level bars
        // wait for the next setUserInfo.
        NotificationCenter::defaultCenter().addObserver<UserCenterViewController>(
            std::static_pointer_cast<UserCenterViewController>(shared_from_this()),
            [](UserCenterViewController& centre, const Notification&) { centre.showCoins(); }, LUMORA_USERINFO_CHANGE);
        if (auto menu = LeftMenuActions::current())
            menu->updateUserInfo();
    }
    hideAivLoadingView();
}

void UserCenterViewController::viewWillAppear(bool animated)
{
    ProfilePage::viewWillAppear(animated);
    if (!isOther)
        BalanceLooks::balanceShown();
}

// The own mode's level bars, icons and top-up button, in the header and the coin row.
void UserCenterViewController::buildOwnViews()
{
    UIView& content = *secondView;
    // A level row: the current icon, the bar (its background, then its fill) and the next icon.
    auto levelRow = [&content](CGFloat y, UIColor fill, std::shared_ptr<UIImageView>* views[4]) {
        *views[0] = imageView(content, CGRectMake(127, y, 22, 12));
        *views[1] = imageView(content, CGRectMake(152, y, 100, 13));
        (*views[1])->setBackgroundColor(UIColor::rgb255(120, 110, 150));
        *views[2] = imageView(content, (*views[1])->frame());
        (*views[2])->setBackgroundColor(fill);
        *views[3] = imageView(content, CGRectMake(256, y, 22, 12));
    };
    // The addresses of the members, in the order levelRow fills them by index: current icon, bar
    // background, bar fill, next icon. Swapping two entries would put views into the wrong
    // members.
    std::shared_ptr<UIImageView>* rich[] = {&currentrichesimg, &richeslevelbg, &richeslevel, &nextrichesimg};
    std::shared_ptr<UIImageView>* star[] = {&currentstarimg, &starlevelbg, &starlevel, &nextstarimg};
    // Both fills start as wide as their background, 100 points, and setrichesLevel later narrows
    // them to the progress.
    levelRow(80, UIColor::rgb255(255, 168, 37), rich);
    levelRow(100, UIColor::rgb255(255, 90, 120), star);
    topupbtn = std::make_shared<UIButton>(CGRectMake(230, 232, 80, 30));
    topupbtn->setTitle("充值", UIControlStateNormal);
    topupbtn->setBackgroundColor(UIColor::rgb255(255, 168, 37));
    content.addSubview(topupbtn);
    editOrfollow->setFrame(CGRectMake(250, 10, 60, 30));
    editOrfollow->setTitle("编辑", UIControlStateNormal);
    editOrfollow->setBackgroundColor(UIColor::rgb255(120, 110, 150));
    // The own page's button edits: none of the follow pictures under its title.
    editOrfollow->setImage(nullptr, UIControlStateNormal);
    editOrfollow->setImage(nullptr, UIControlStateHighlighted);
    // Left blank until showCoins writes the balance or layOutOtherMode its own text.
    mycoinnum->setText("");
}

void UserCenterViewController::connectActions()
{
    auto self = std::static_pointer_cast<UserCenterViewController>(shared_from_this());
    // One target serves both modes: actionEdit opens the editor on the own page and passes the tap
    // on as a follow on another user's.
    editOrfollow->addTarget(self, &UserCenterViewController::actionEdit, UIControlEventTouchUpInside);
    showphotobtn->addTarget(self, &UserCenterViewController::actionPhotos, UIControlEventTouchUpInside);
    topupbtn->addTarget(self, &UserCenterViewController::actionTopUp, UIControlEventTouchUpInside);
    // Another user's row enters the room; the own row shows the coins, and its button tops up.
    if (isOther)
        intoShowRoom->addTarget(self, &UserCenterViewController::actionTopUp, UIControlEventTouchUpInside);
    else
        intoShowRoom->setUserInteractionEnabled(false);
    fansbtn->addTarget(self, &UserCenterViewController::actionMyFans, UIControlEventTouchUpInside);
    followbtn->addTarget(self, &UserCenterViewController::actionMyAttention, UIControlEventTouchUpInside);
    messagebtn->addTarget(self, &UserCenterViewController::actionMyMessage, UIControlEventTouchUpInside);
    // The fans and follows lists open from the own page alone. The two actions test isOther again,
    // so a direct call keeps to the same rule.
    fansbtn->setUserInteractionEnabled(!isOther);
    followbtn->setUserInteractionEnabled(!isOther);
}

// Copies the current user's values from UserInfo into the views, then asks the service for the
// photos. It can be called again at any time, since each value is overwritten and none is added
// to.
void UserCenterViewController::setUserInfo()
{
    // Before the view is loaded there are no labels to fill. A refresh skipped here is not lost,
    // because viewDidLoad calls this method itself in own mode.
    if (!isViewLoaded())
        return;
    const UserInfo& user = UserInfo::sharedInstance();
    // Kept first, since the photo request below and later the album and message board take the
    // user from ID.
    ID = user.userId;
    userName->setText(user.nickName);
    userID->setText(ID);
    showCoins();
    myfansnum->setText(std::to_string(user.fansCount));
    myattentionnum->setText(std::to_string(user.followCount));
    mymessagenum->setText(std::to_string(user.messageCount));
    setrichesLevel(user.richProgress(), user.starProgress());
    setRichOrStarImage(*currentrichesimg, user.richLevel, "rich");
    setRichOrStarImage(*nextrichesimg, user.richLevel > kLastRichLevelWithNext ? -1 : user.richLevel + 1, "rich");
    setRichOrStarImage(*currentstarimg, user.starLevel, "star");
    setRichOrStarImage(*nextstarimg, user.starLevel > kLastStarLevelWithNext ? -1 : user.starLevel + 1, "star");
    setImgWith(*headimage, user.userPhoto);
    ShowThreePhotos(ID);
}

void UserCenterViewController::showCoins()
{
    // Two decimals are always written, so 12.5 shows as 12.50; snprintf cuts longer text at the
    // buffer's end rather than writing past it.
    char coins[64];
    std::snprintf(coins, sizeof coins, "%.2f", UserInfo::sharedInstance().coin);
    mycoinnum->setText(coins);
}

// Sets each fill's width to its share of the background bar. The shares are fractions from 0 to 1
// and are not clamped here: with a bar 100 wide, 0.4 gives a fill of 40.
void UserCenterViewController::setrichesLevel(double richProgress, double starProgress)
{
    // Half the bars' height of 13, which makes their ends round.
    for (auto* bar : {richeslevelbg.get(), starlevelbg.get(), starlevel.get(), richeslevel.get()})
        bar->layer().setCornerRadius(6.5);
    // Measured from the background and not from the fill's present frame, so repeated calls do not
    // shrink it further: 0.4 and then 0.5 gives 50, not 20.
    CGRect star = starlevelbg->frame();
    star.size.width *= starProgress;
    starlevel->setFrame(star);
    CGRect rich = richeslevelbg->frame();
    rich.size.width *= richProgress;
    richeslevel->setFrame(rich);
}

// Asks for the first kPhotoCount photos and passes their thumbnail addresses to cutPhoto when the
// reply comes. The block holds the screen until then.
void UserCenterViewController::ShowThreePhotos(const std::string& userId)
{
    auto self = std::static_pointer_cast<UserCenterViewController>(shared_from_this());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetPhotoList(userId, 1, kPhotoCount),
        [self](const std::optional<std::string>& text, const std::optional<Error>& error) {
            // A failed request shows a message and a reply without a data object ends silently; in
            // both cases the photo slots keep what they show.
            if (error) {
                self->showMessage(serviceFailureText(error, "网络连接超时！"));
                return;
            }
            auto reply = jsonParse(text.value_or(""));
            const nlohmann::json* data = reply && reply->is_object() ? jsonObject(*reply, "data") : nullptr;
            if (!data || !data->is_object())
                return;
            std::vector<std::string> thumbs;
            for (const nlohmann::json* photo : jsonObjects(*data, "list"))
                thumbs.push_back(jsonTextOr(*photo, "urlThumb"));
            self->cutPhoto(thumbs);
        });
}

// Puts the default picture into the slots before showing the thumbnails, so pictures of an
// earlier, longer list do not remain. An empty list therefore resets the row, which didShowProfile
// relies on.
void UserCenterViewController::cutPhoto(const std::vector<std::string>& thumbs)
{
    for (int i = 0; i < kPhotoCount; ++i)
        if (auto slot = photoSlot(i))
            slot->setImage(UIImage::imageNamed("myinfo_defaultphoto.png"));
    showPhotos(thumbs);
}

// Other mode loads the profile again and stops there; own mode refills from UserInfo and then has
// the left menu reload, as the menu belongs to the current user.
void UserCenterViewController::userCenterRefresh()
{
    if (isOther) {
        setOtherUserInfo();
        return;
    }
    setUserInfo();
    if (auto menu = LeftMenuActions::current())
        menu->loginReload();
}

void UserCenterViewController::actionEdit(UIButton*)
{
    // loginReloadData comes through here as well, so a follow tap that had to wait for a login is
    // repeated by this branch.
    if (isOther) {
        followTapped();
        return;
    }
    auto self = std::static_pointer_cast<UserCenterViewController>(shared_from_this());
    // The editor gets this screen twice: as the one to refresh after a change and as the argument
    // of its own freshData.
    openChild("modifyInfoViewController", [self](UIViewController& child) {
        if (auto editor = dynamic_cast<ModifyInfoViewController*>(&child)) {
            editor->setUserCenterRefresh(self);
            editor->freshData(self);
        }
    });
}

void UserCenterViewController::actionMyFans(UIButton*)
{
    if (!isOther)
        openUserList("fansViewController");
}

void UserCenterViewController::actionMyAttention(UIButton*)
{
    if (!isOther)
        openUserList("followViewController");
}

// A child of another type is still slid in, just without being told who opened it.
void UserCenterViewController::openUserList(const std::string& key)
{
    auto self = std::static_pointer_cast<UserCenterViewController>(shared_from_this());
    openChild(key, [self](UIViewController& child) {
        if (auto list = dynamic_cast<UserListViewController*>(&child))
            list->freshData(self);
    });
}

void UserCenterViewController::actionMyMessage(UIButton*)
{
    auto self = std::static_pointer_cast<UserCenterViewController>(shared_from_this());
    // Not limited to the own page: the board receives ID and isOther and so knows whose messages
    // it is to show.
    openChild("leaveMessageViewController", [self](UIViewController& board) {
        SocialScreens::setUpOwnBoard(board, {self->ID, self->isOther, self, self});
    });
}

void UserCenterViewController::actionPhotos(UIButton*)
{
    auto album = SocialScreens::album(ID, isOther, std::static_pointer_cast<UserCenterViewController>(shared_from_this()));
    if (album)
        presentViewController(album, true);
}

void UserCenterViewController::actionTopUp(UIButton*)
{
    // In other mode the room row is bound to this action too, so the tap goes to the user's room
    // and no top-up screen is opened.
    if (isOther) {
        roomTapped();
        return;
    }
    auto hub = RechargeScreens::presentedHub();
    if (!hub)
        return;
    // Set before presenting, so the hub already has the flag when its view comes up.
    hub->isRemoveFromSuperview = true;
    presentViewController(hub, true);
}

// The drawer closes (and loses its left side while the child is shown), then the child slides in.
void UserCenterViewController::openChild(const std::string& key, const std::function<void(UIViewController&)>& configure)
{
    // The left side is dropped in the close call's completion block, not before, and
    // setLeftViewController puts it back later.
    if (auto* drawer = AppShell::currentDrawer())
        drawer->closeDrawerAnimated(true, [drawer](bool) { drawer->setLeftDrawerViewController(nullptr); });
    auto child = ChildScreens::fromRegistry(key);
    if (!child)
        return;
    // Runs before the slide, so the child has its data and its link to this screen when it starts
    // to show.
    if (configure)
        configure(*child);
    // Keeps this screen alive until the slide's completion block has used its view.
    auto self = shared_from_this();
    ChildScreens::slideIn(*this, *child, kChildSlideSeconds, [self] { ChildScreens::resetAtZero(*self->view()); });
}

// The counterpart of the clearing in openChild. A left side that is already there is kept, so
// repeated calls do not replace the menu.
void UserCenterViewController::setLeftViewController()
{
    auto* drawer = AppShell::currentDrawer();
    auto shell = AppShell::current();
    if (drawer && shell && !drawer->leftDrawerViewController())
        drawer->setLeftDrawerViewController(shell->showViewController("leftMenuViewController"));
}
