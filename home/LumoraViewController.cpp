/*
 * Runs the home screen: a tab bar of four buttons, a content area holding the chosen tab's view,
 * and a sign-in button whose picture and red dot follow the tab. The first three tabs go through
 * selectTab, the fourth through a menu and chooseMoreCategory; both take the old content away with
 * RemovePreView and let changeSelectedBtnImg build the new. curSelIndex is the tab chosen and
 * m_selView the tab whose view is in place. subView owns the content views while this class keeps
 * weak pointers to them, so removing a view is normally enough to free it.
 */
#include "home/LumoraViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "service/UserInfo.h"
#include "shell/ui/GSIAlertVC.h"
#include "shell/ui/OTSBaseAlertVC.h"
#include "shell/ui/PCStackMenu.h"

using namespace lumora;

namespace {

constexpr const char* kLaunchCount = "launchCount";
// Compared for equality, so the survey appears at a count of 3 and at no other. Showing it stores
// 4, which keeps a later viewDidAppear from showing it twice.
constexpr int kSurveyLaunch = 3;
constexpr const char* kFirstBootKey = "hadLiveRoom_signinFirstBoot";
constexpr CGFloat kTabBarHeight = 49;

// The normal and selected images of the four tab buttons, read by path each time.
constexpr std::array<std::pair<const char*, const char*>, 4> kTabImages = {
    {{"mainbtnn", "mainbtnp"}, {"followbtnn", "followbtnp"}, {"searchbtnn", "searchbtnp"}, {"morebtnn", "morebtnp"}}};

// Tries the plain file name first and the @2x one second. Null when neither exists, and the button
// is then given no image.
std::shared_ptr<UIImage> bundlePng(const std::string& name)
{
    auto path = Bundle::pathForResource(name, "png");
    if (!path)
        path = Bundle::pathForResource(name + "@2x", "png");
    return path ? UIImage::imageWithContentsOfFile(path->string()) : nullptr;
}

} // namespace

// The order is the menu's order: the index PCStackMenu reports picks the entry, and its last
// string is the type the star list is asked for. A new entry also needs the array size raised.
const std::array<LumoraViewController::MoreCategory, 7> LumoraViewController::kMoreCategories = {{
    {"VARuz_ADA_Vavazu.bundle/novatext.png", "VARuz_ADA_Vavazu.bundle/novaicon.png", "新星", "nova"},
    {"VARuz_ADA_Vavazu.bundle/redstartext.png", "VARuz_ADA_Vavazu.bundle/redstaricon.png", "红星", "famous"},
    {"VARuz_ADA_Vavazu.bundle/gianttext.png", "VARuz_ADA_Vavazu.bundle/gianticon.png", "巨星", "giant"},
    {"VARuz_ADA_Vavazu.bundle/superstartext.png", "VARuz_ADA_Vavazu.bundle/superstaricon.png", "超星", "super"},
    {"VARuz_ADA_Vavazu.bundle/artisttext.png", "VARuz_ADA_Vavazu.bundle/artisticon.png", "艺人", "artist"},
    {"VARuz_ADA_Vavazu.bundle/managedtext.png", "VARuz_ADA_Vavazu.bundle/managedicon.png", "我管理的", "manager"},
    {"VARuz_ADA_Vavazu.bundle/browsedtext.png", "VARuz_ADA_Vavazu.bundle/browsedicon.png", "我看过的", "history"},
}};

LumoraViewController::~LumoraViewController()
{
    // The observers registered in viewDidLoad are dropped here, before the object they were
    // registered for is gone.
    NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<LumoraViewController> LumoraViewController::self()
{
    return std::static_pointer_cast<LumoraViewController>(shared_from_this());
}

// Order matters throughout. changeSelectedBtnImg uses subView, the tab buttons, signInBtn and its
// dot without checking that they exist, so all of them have to be made before it is called.
void LumoraViewController::viewDidLoad()
{
    UIApplication::sharedApplication().setStatusBarHidden(false);
    // The user is made before the sign-in observer exists: making it posts the sign-in state,
    // and an observer that asked for the user while it is being made would wait for itself.
    auto& user = UserInfo::sharedInstance();
    (void)user;
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(self(), std::function<void(LumoraViewController&, const Notification&)>(
                                   [](LumoraViewController& home, const Notification& note) { home.lumoraNeedLogin(note); }),
                       LUMORANEEDLOGIN);
    center.addObserver(self(), std::function<void(LumoraViewController&, const Notification&)>(
                                   [](LumoraViewController& home, const Notification&) { home.hasDailySignin(); }),
                       SIGNIN_STATUS_CHANGED);
    DrawerCenterViewController::viewDidLoad();
    hideAivLoadingView();

    // The view is the screen less the status bar, when there is one.
    const CGSize size = view()->bounds().size;
    // Leaves 44 above for the title bar and 49 below for the tabs: a view 460 high gives a content
    // area of 460 - 44 - 49 = 367.
    subView = std::make_shared<UIView>(CGRectMake(0, 44, size.width, size.height - 44 - kTabBarHeight));
    view()->addSubview(subView);
    buildTabBar();
    // buildTabBar puts the bar at the top of the view; here it is moved to the bottom edge.
    btnView->setFrame(CGRectMake(0, size.height - kTabBarHeight, size.width, kTabBarHeight));

    signInBtn = std::make_shared<UIButton>(CGRectMake(view()->bounds().size.width - 44, 0, 44, 44));
    signInBtn->addTarget(self(), &LumoraViewController::actionSignInPage, UIControlEventTouchUpInside);
    view()->addSubview(signInBtn);
    auto dot = std::make_shared<UIImageView>(UIImage::imageNamed("reddig.png"));
    dot->setFrame(CGRectMake(29, 8, 7, 7));
    dot->setTag(kRedDotTag);
    signInBtn->addSubview(dot);
    // A sign-in notice that came before the dot was attached had nothing to update, so the state
    // is read once more now.
    hasDailySignin();

    // Called directly and not through selectTab, whose same-index test could return early; this
    // way the main list is built whatever curSelIndex holds.
    changeSelectedBtnImg(mainBtn.get());
    setNavLeftMenuImg();
    view()->bringSubviewToFront(signInBtn.get());
}

void LumoraViewController::buildTabBar()
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    btnView = std::make_shared<UIView>(CGRectMake(0, 0, width, kTabBarHeight));
    btnView->setBackgroundColor(UIColor::rgb255(60, 50, 44));
    view()->addSubview(btnView);
    using Action = void (LumoraViewController::*)(UIButton*);
    // Each entry points at the member that will receive the button. The order has to match
    // kTabImages, the array in changeSelectedBtnImg and the tab numbers 0 to 3.
    const std::array<std::pair<std::shared_ptr<UIButton>*, Action>, 4> tabs = {{
        {&mainBtn, &LumoraViewController::actionMainPage},
        {&followBtn, &LumoraViewController::actionFollowPage},
        {&searchBtn, &LumoraViewController::actionSearchPage},
        {&moreBtn, &LumoraViewController::actionMorePage},
    }};
    const CGFloat tabWidth = width / tabs.size();
    for (size_t i = 0; i < tabs.size(); ++i) {
        auto button = std::make_shared<UIButton>(CGRectMake(tabWidth * i, 0, tabWidth, kTabBarHeight));
        // Keeps two tabs from being pressed at the same time, which would run two switches in a
        // row.
        button->setExclusiveTouch(true);
        button->addTarget(self(), tabs[i].second, UIControlEventTouchUpInside);
        btnView->addSubview(button);
        *tabs[i].first = button;
    }
}

void LumoraViewController::viewDidAppear(bool animated)
{
    DrawerCenterViewController::viewDidAppear(animated);
    // Runs on every appearance, not just the first; the stored count decides whether anything is
    // shown.
    showSatisfactionView();
}

void LumoraViewController::showSatisfactionView()
{
    auto& defaults = UserDefaults::standardUserDefaults();
    if (defaults.integerForKey(kLaunchCount) != kSurveyLaunch)
        return;
    // Both are let go at the end: the shown container is held by the main window until dismissed.
    auto alert = std::make_shared<OTSBaseAlertVC>();
    auto survey = std::make_shared<GSIAlertVC>();
    // The container holds the survey and the survey holds closeBlock, so a strong pointer in the
    // block would close a circle and neither would be freed.
    std::weak_ptr<OTSBaseAlertVC> shown = alert;
    survey->closeBlock = [shown] {
        if (auto container = shown.lock())
            container->dismiss(true);
    };
    survey->view()->setFrame(CGRectMake(0, 0, GSIAlertVC::kWidth, GSIAlertVC::kHeight));
    alert->setContentViewController(survey);
    alert->show();
    defaults.setInteger(kSurveyLaunch + 1, kLaunchCount);
    defaults.synchronize();
}

// In subView's own coordinates, hence the origin at 0, 0. subView must already exist, since the
// height is read from it.
CGRect LumoraViewController::contentFrame() const
{
    return CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, subView->frame().size.height);
}

// Null when the tab's view is gone or was never built, and for the -1 that RemovePreView leaves in
// m_selView.
std::shared_ptr<UIView> LumoraViewController::contentOf(int tab) const
{
    switch (tab) {
    case 0: return mainPageView.lock();
    case 1: return followView.lock();
    case 2: return searchView.lock();
    case 3: return moreView.lock();
    default: return nullptr;
    }
}

void LumoraViewController::forgetContent(int tab)
{
    switch (tab) {
    case 0: mainPageView.reset(); break;
    case 1: followView.reset(); break;
    case 2: searchView.reset(); break;
    case 3: moreView.reset(); break;
    default: break;
    }
}

void LumoraViewController::selectTab(int index, UIButton* button)
{
    if (curSelIndex == index)
        return;
    // Set before changeSelectedBtnImg runs, because hasDailySignin, called from there, reads it to
    // decide on the dot. RemovePreView isn't affected, as it goes by m_selView, which still names
    // the old tab. Pressing the current tab does nothing.
    curSelIndex = index;
    RemovePreView();
    changeSelectedBtnImg(button);
}

void LumoraViewController::actionMainPage(UIButton* sender)
{
    selectTab(0, sender);
}

void LumoraViewController::actionFollowPage(UIButton* sender)
{
    selectTab(1, sender);
}

void LumoraViewController::actionSearchPage(UIButton* sender)
{
    selectTab(2, sender);
}

// Only opens the menu. The present tab and its content stay until an entry is chosen, so closing
// the menu without a choice changes nothing here.
void LumoraViewController::actionMorePage(UIButton*)
{
    PCStackMenu::Images left, right;
    for (const auto& category : kMoreCategories) {
        left.push_back(UIImage::imageNamed(category.leftImage));
        right.push_back(UIImage::imageNamed(category.rightImage));
    }
    auto menu = PCStackMenu::makeWithImages(left, right, CGPointMake(207, btnView->frame().origin.y), view().get(), 40, 3);
    // The menu may outlast this controller, so the choice is passed on only if the controller is
    // still alive.
    std::weak_ptr<LumoraViewController> home = self();
    menu->show([home](int index) {
        if (auto shown = home.lock())
            shown->chooseMoreCategory(index);
    });
}

void LumoraViewController::chooseMoreCategory(int index)
{
    if (index < 0 || index >= static_cast<int>(kMoreCategories.size()))
        return;
    // Stored before changeSelectedBtnImg, which reads it to find the category.
    m_selectedMenuIndex = index;
    // When the fourth tab is already showing, its list is kept, and changeSelectedBtnImg asks it
    // for the new type instead of building another.
    if (curSelIndex != 3) {
        curSelIndex = 3;
        RemovePreView();
    }
    changeSelectedBtnImg(moreBtn.get());
}

void LumoraViewController::RemovePreView()
{
    if (auto shown = contentOf(m_selView)) {
        shown->removeFromSuperview();
        // Taking the view off the screen may not free it: a search request still under way holds
        // its LumoraSearchView. Without the reset, the weak pointer would still find that detached
        // view, and changeSelectedBtnImg would add no new one.
        forgetContent(m_selView);
    }
    m_selView = -1;
}

// One button serves both looks with the same action, so each branch sets images, frame and insets
// in full. Insets left over from the other look would shrink the picture: 9 on each side of 44
// leave 26.
void LumoraViewController::showSignInButton(bool subscriptions)
{
    if (subscriptions) {
        signInBtn->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_push_concernviewbtnn.png"),
                            UIControlStateNormal);
        signInBtn->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_push_concernviewbtnp.png"),
                            UIControlStateHighlighted);
        signInBtn->setFrame(CGRectMake(view()->bounds().size.width - 40, 0, 37, 44));
        signInBtn->setImageEdgeInsets({});
        return;
    }
    signInBtn->setFrame(CGRectMake(view()->bounds().size.width - 44, 0, 44, 44));
    signInBtn->setImageEdgeInsets({9, 9, 9, 9});
    signInBtn->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_signin_titlebtnn.png"), UIControlStateNormal);
    signInBtn->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_signin_titlebtnp.png"),
                        UIControlStateHighlighted);
}

// Rebuilds everything that depends on the selected tab: dot, tab images, title, sign-in button and
// content. It doesn't remove the old content, so callers that switch tabs run RemovePreView first.
// Calling it for a tab whose view is alive adds no second view.
void LumoraViewController::changeSelectedBtnImg(UIButton* button)
{
    if (auto dot = signInBtn->viewWithTag(kRedDotTag)) {
        // The dot is forced off for these two tabs. For the others hasDailySignin decides, and the
        // fourth hides the whole button further down.
        if (button == followBtn.get() || button == searchBtn.get())
            dot->setHidden(true);
        else
            hasDailySignin();
    }
    const std::array<UIButton*, 4> tabs = {mainBtn.get(), followBtn.get(), searchBtn.get(), moreBtn.get()};
    for (size_t i = 0; i < tabs.size(); ++i)
        tabs[i]->setImage(bundlePng(tabs[i] == button ? kTabImages[i].second : kTabImages[i].first), UIControlStateNormal);

    // The slot is weak, so the new list has to be given to subView before the local pointer goes,
    // or it would be freed at once. m_selView is set even when the list already exists.
    auto addList = [this](std::weak_ptr<LumoraListView>& slot, const std::string& type, int tab) {
        if (!slot.lock()) {
            auto list = LumoraListView::initWithFrame(contentFrame(), type, self());
            subView->addSubview(list);
            slot = list;
        }
        m_selView = tab;
    };
    if (button == mainBtn.get()) {
        setTitleBarText("首页");
        signInBtn->setHidden(false);
        showSignInButton(false);
        addList(mainPageView, "lumorabanner", 0);
        // Comes after the list so that the hint lies over it.
        addFirstBootHint();
    } else if (button == followBtn.get()) {
        setTitleBarText("关注");
        showSignInButton(true);
        signInBtn->setHidden(false);
        addList(followView, "follow", 1);
    } else if (button == searchBtn.get()) {
        setTitleBarText("搜索");
        showSignInButton(false);
        signInBtn->setHidden(true);
        if (!searchView.lock()) {
            auto search = LumoraSearchView::initWithFrame(contentFrame());
            subView->addSubview(search);
            searchView = search;
        }
        m_selView = 2;
    } else if (button == moreBtn.get()) {
        showSignInButton(false);
        signInBtn->setHidden(true);
        // The index is used unchecked here; chooseMoreCategory has already refused values outside
        // the table.
        const MoreCategory& category = kMoreCategories[static_cast<size_t>(m_selectedMenuIndex)];
        setTitleBarText(category.title);
        if (auto shown = moreView.lock())
            shown->starRequestWithType(category.type);
        else
            addList(moreView, category.type, 3);
    }
}

void LumoraViewController::addFirstBootHint()
{
    auto& defaults = UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kFirstBootKey))
        return;
    // The flag is stored before the hint is built, so it is shown a single time, even if the user
    // never taps it.
    defaults.setBool(true, kFirstBootKey);
    defaults.synchronize();
    const CGSize size = subView->frame().size;
    auto hint = std::make_shared<UIView>(CGRectMake(0, 0, size.width, size.height));
    hint->setBackgroundColor(UIColor::clearColor());
    auto dim = std::make_shared<UIView>(CGRectMake(0, 0, size.width, size.height));
    dim->setBackgroundColor(UIColor::blackColor());
    dim->layer().setOpacity(0.7);
    hint->addSubview(dim);
    auto arrow = std::make_shared<UIImageView>(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_signin_firstboot.png"));
    // On a width of 320 the arrow runs from 117.5 to 290. The words below begin at 117.5 + 60 -
    // 120 = 57.5 and are 240 wide, which centres them on 177.5, 60 into the arrow.
    arrow->setFrame(CGRectMake(size.width - 202.5, 0, 172.5, 102.5));
    hint->addSubview(arrow);
    // The arrow says where, the words say why: centred under the arrow's tap mark.
    auto words = std::make_shared<UILabel>(CGRectMake(arrow->frame().origin.x + 60 - 120, arrow->frame().maxY() + 6, 240, 22));
    words->setText(kFirstBootHintText);
    words->setFont(UIFont::boldSystemFontOfSize(16));
    words->setTextColor(UIColor::whiteColor());
    words->setBackgroundColor(UIColor::clearColor());
    words->setTextAlignment(NSTextAlignmentCenter);
    hint->addSubview(words);
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(self(), &LumoraViewController::bootTapBootView);
    // The recognizer sits on the container, not on the arrow or the words, so a tap anywhere in
    // the hint reaches bootTapBootView, and removing that one view takes the rest with it.
    hint->addGestureRecognizer(tap);
    subView->addSubview(hint);
}

void LumoraViewController::bootTapBootView(UIGestureRecognizer* recognizer)
{
    if (recognizer && recognizer->view())
        recognizer->view()->removeFromSuperview();
}

// Returns nothing despite its name: it brings the red dot in line with UserInfo. isSignin() hides
// the dot on whichever tab; otherwise it is shown only on the first tab and left as it was
// elsewhere.
void LumoraViewController::hasDailySignin()
{
    // The sign-in observer is registered before the button is made, so a notice can arrive while
    // signInBtn is still null.
    auto dot = signInBtn ? signInBtn->viewWithTag(kRedDotTag) : nullptr;
    if (!dot)
        return;
    if (UserInfo::sharedInstance().isSignin())
        dot->setHidden(true);
    else if (curSelIndex == 0)
        dot->setHidden(false);
}

void LumoraViewController::leftDrawerButtonPress(UIButton*)
{
    // On the search tab the keyboard and its shade are put away first, so they don't stay up
    // beside the open drawer.
    if (curSelIndex == 2)
        if (auto search = searchView.lock())
            search->hideKeyboard();
    toggleLeftDrawer();
}
