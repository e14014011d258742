/*
 * Sells coin products through the purchase helper and tells the user how each purchase ended. A
 * price button's tag leads to a row of the product table, and the row's suffix to the identifier
 * handed to the helper. The outcome comes back as notifications, which move one overlay and raise
 * alerts. The panels share a static list that decides which of them speaks and when the helper
 * stops observing the store queue. The balance shown is read from the shared user record.
 */
#include "recharge/PayByAppStore.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextFormat.h"
#include "platform/foundation/WriteRetry.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/SKPaymentQueue.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "recharge/LumoraIAPHelper.h"
#include "recharge/RechargeLook.h"
#include "service/HttpResponseParseMethod.h"
#include "service/UserInfoRefresh.h"
#include "service/UserInfo.h"

using namespace lumora;

namespace {

constexpr const char* kRestoreEnabled = "VARuz_ADA_Vavazu.bundle/restorerefreshenable.png";
constexpr const char* kRestoreDisabled = "VARuz_ADA_Vavazu.bundle/restorerefreshdisable.png";

// The panels alive, oldest first. The hub's embedded panel and the App Store screen's opened
// over it live at the same time: the helper hears the store while any of them exists, and only
// the newest, the one on top, shows the overlay and the alerts, so that one result is told once.
std::vector<const PayByAppStore*>& appStorePanels()
{
    // Never destroyed: a panel still alive at exit erases itself after static destruction.
    static auto* panels = new std::vector<const PayByAppStore*>;
    return *panels;
}

} // namespace

// Row order carries meaning: a price button's tag is the row index plus 101, and actionSubmit
// turns it back into an index. Title and price are display text; only the suffix goes into the
// purchase. Each row gives 200 coins for 3 yuan, as in 6 / 3 * 200 = 400.
const std::vector<PayByAppStore::Product>& PayByAppStore::products()
{
    static const std::vector<Product> all = {
        {"400星币", "￥6.00", "400coin"},       {"800星币", "￥12.00", "800coin"},
        {"2000星币", "￥30.00", "2000coin"},     {"4000星币", "￥60.00", "4000coin"},
        {"7200星币", "￥108.00", "7200coin"},    {"13200星币", "￥198.00", "13200coin"},
        {"19200星币", "￥288.00", "19200coin"},  {"39200星币", "￥588.00", "39200coin"},
    };
    return all;
}

// Building and observing follow construction because both call shared_from_this, which throws
// while no shared_ptr owns the object. Building comes first, so the labels and the restore button
// exist before a notification can use them.
std::shared_ptr<PayByAppStore> PayByAppStore::initWithFrame(const CGRect& frame)
{
    auto panel = std::make_shared<PayByAppStore>(frame);
    panel->build();
    panel->observeHelper();
    return panel;
}

PayByAppStore::PayByAppStore(const CGRect& frame) : UIView(frame) {}

// Erasing the newest panel makes the next older one the speaker again. The helper leaves the store
// queue only when the list is empty, so closing one of two panels keeps purchases observed.
PayByAppStore::~PayByAppStore()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    hideOverlay();
    auto& panels = appStorePanels();
    std::erase(panels, this);
    if (panels.empty())
        SKPaymentQueue::defaultQueue().removeTransactionObserver(LumoraIAPHelper::shareHelper().get());
}

void PayByAppStore::build()
{
    const CGFloat width = frame().size.width;
    setBackgroundColor(RechargeLook::kPageColour);
    auto header = RechargeLook::accountHeader(width, 0);
    userName = header.userName;
    xxCount = header.xxCount;
    const UserInfo& user = UserInfo::sharedInstance();
    userName->setText(user.userName);
    showBalance();
    addSubview(header.view);
    addSubview(RechargeLook::caption(CGRectMake(16, 89, 146, 21), "请选择充值的金额"));

    restoreBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    restoreBtn->setFrame(CGRectMake(231, 88, 65, 25));
    restoreBtn->setAutoresizingMask(UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleBottomMargin);
    // Starts with the disabled picture without asking the helper; checkRestoreStatus sets the real
    // state later. Only the picture changes, so the button stays tappable and actionRestoreSubmit
    // has to check for itself.
    restoreBtn->setBackgroundImage(UIImage::imageNamed(kRestoreDisabled), UIControlStateNormal);
    auto self = std::static_pointer_cast<PayByAppStore>(shared_from_this());
    restoreBtn->addTarget(self, &PayByAppStore::actionRestoreSubmit, UIControlEventTouchUpInside);
    addSubview(restoreBtn);

    // Eight rows of 34 points fill exactly the 272 points of height, so the whole list shows
    // without scrolling. A ninth product or another row height breaks that match.
    table = std::make_shared<UITableView>(CGRectMake(16, 118, 288, 272), UITableViewStylePlain);
    table->setBounces(false);
    table->layer().setCornerRadius(2);
    table->layer().setBorderWidth(1);
    table->layer().setBorderColor(UIColor::rgb255(136, 136, 136, 0.5));
    table->setDataSource(self);
    table->setDelegate(self);
    addSubview(table);
    table->reloadData();
}

void PayByAppStore::observeHelper()
{
    auto self = std::static_pointer_cast<PayByAppStore>(shared_from_this());
    auto& queue = SKPaymentQueue::defaultQueue();
    // Listed before the notification observers are added, because helperNotified calls back() on
    // the list, which must not be empty. The pointer is raw: the list keeps no panel alive.
    appStorePanels().push_back(this);
    queue.addTransactionObserver(LumoraIAPHelper::shareHelper());
    auto& center = NotificationCenter::defaultCenter();
    for (const char* name : {UpdateServerBegin, UpdateServerEnd, ProductPurchased, ProductRepeatPurchased,
                             ProductillegalPurchased, ProductShouldBeRestored, ProductErrorNotRestored,
                             ProductPurchaseFailed, ProductPurchaseNotStarted, ProductsLoaded, UIApplicationWillResignActiveNotification})
        center.addObserver<PayByAppStore>(
            self, [](PayByAppStore& panel, const Notification& note) { panel.helperNotified(note); }, name);
    // A spend elsewhere (a room's gift or broadcast) changes what the hub shows while it is open.
    center.addObserver<PayByAppStore>(
        self, [](PayByAppStore& panel, const Notification&) { panel.showBalance(); }, LUMORA_USERINFO_CHANGE);
    if (!Reachability::isReachable())
        Log::write("No internet connection!");
}

// Follows a change of user. Purchases held for a login are handed to the helper before the restore
// picture is read, so the picture reflects the state after that call.
void PayByAppStore::loginReloadData()
{
    const UserInfo& user = UserInfo::sharedInstance();
    userName->setText(user.userName);
    showBalance();
    LumoraIAPHelper::shareHelper()->confirmPurchasesWaitingForALogin();
    checkRestoreStatus();
}

void PayByAppStore::checkRestoreStatus()
{
    const bool pending = LumoraIAPHelper::shareHelper()->hasRestoreTransaction();
    restoreBtn->setBackgroundImage(UIImage::imageNamed(pending ? kRestoreEnabled : kRestoreDisabled), UIControlStateNormal);
}

// The mutex is not recursive and stays held during the helper's call, so nothing reached from
// there may enter actionSubmit again on the same thread; helperNotified does not take it. The
// overlay goes up before the purchase, so a failure told at once finds it there to hide.
void PayByAppStore::actionSubmit(UIButton* sender)
{
    std::lock_guard lock(m_lock);
    if (!loadingview)
        showOverlay("正在提交");
    const auto& all = products();
    // Tag 103 gives row 2, the 2000 coin product. A null sender gives -1 and therefore the last
    // product.
    const int row = sender ? sender->tag() - kFirstProductTag : -1;
    // Any tag outside the first seven rows buys the last product.
    const Product& product = row >= 0 && row < static_cast<int>(all.size()) - 1 ? all[row] : all.back();
    LumoraIAPHelper::shareHelper()->purchaseByProductIdentifier(LumoraIAPHelper::productIdentifier(product.suffix));
}

void PayByAppStore::actionRestoreSubmit()
{
    auto helper = LumoraIAPHelper::shareHelper();
    if (!helper->hasRestoreTransaction())
        return;
    // When the restore starts, the overlay is left for the notifications to take down; when it
    // does not, it is hidden at once.
    showOverlay("恢复中");
    if (!helper->restoreAllPurchasedTransaction())
        hideOverlay();
}

// UpdateServerBegin and UpdateServerEnd show and hide the overlay, so the purchased, repeated,
// illegal and to-be-restored results leave it alone. The branches for an unrestorable error, a
// purchase not started and a failed one hide it themselves.
void PayByAppStore::helperNotified(const Notification& note)
{
    if (appStorePanels().back() != this)
        return;
    const std::string& name = note.name;
    if (name == UpdateServerBegin) {
        showOverlay("正在支付");
    } else if (name == UpdateServerEnd || name == UIApplicationWillResignActiveNotification) {
        hideOverlay();
    } else if (name == ProductPurchased) {
        checkRestoreStatus();
        // The answer arrives in GetUserInfoFinish. The alert does not wait for it, so the header
        // may still show the old balance when success is told.
        HttpResponseParseMethod::GetUserInfo(UserInfo::sharedInstance().userId,
                                             std::static_pointer_cast<PayByAppStore>(shared_from_this()));
        alert("购买星币成功!");
    } else if (name == ProductRepeatPurchased) {
        checkRestoreStatus();
        alert("该笔交易已经被兑换!");
    } else if (name == ProductillegalPurchased) {
        checkRestoreStatus();
        alert("请不要提交非法的交易!");
    } else if (name == ProductShouldBeRestored) {
        checkRestoreStatus();
        // The service may have credited the coins though its answer was lost or spoiled.
        readBalanceAgain();
        alert("网络或服务器异常需要点击恢复按钮");
    } else if (name == ProductErrorNotRestored) {
        hideOverlay();
        alert("网络或服务器异常");
    } else if (name == ProductPurchaseNotStarted) {
        hideOverlay();
        // The pointer is null when the notification carries no reason; that case shares the
        // storage text with every reason other than NotWritable.
        const auto* failure = note.info<WriteFailure>(WriteRetry::kWriteFailureKey);
        alert("购买未开始", failure && *failure == WriteFailure::NotWritable
                                ? "数据文件夹无法写入，无法保存购买记录，未扣款。请检查文件夹的权限后再试。"
                                : "存储空间不足，无法保存购买记录，未扣款。请清理空间后再试。");
    } else if (name == ProductPurchaseFailed) {
        hideOverlay();
        checkRestoreStatus();
        // A payment the user cancelled gets no alert. Without a transaction or an error the alert
        // still appears, with an empty message.
        auto transaction = note.object.shared<SKPaymentTransaction>();
        auto error = transaction ? transaction->error() : std::nullopt;
        if (!error || error->code != SKErrorPaymentCancelled)
            alert("Error!", error ? error->description() : std::string(), "OK");
    }
}

// The callback holds a shared pointer, so the panel and its label still exist when the answer
// comes.
void PayByAppStore::readBalanceAgain()
{
    refreshUserInfo(this, [panel = std::static_pointer_cast<PayByAppStore>(shared_from_this())] { panel->showBalance(); });
}

// A nonzero status leaves the last balance on screen and raises no alert.
void PayByAppStore::GetUserInfoFinish(int32_t status, const std::string&)
{
    if (status == 0)
        showBalance();
}

void PayByAppStore::showBalance() { xxCount->setText(stringWithFormat("%.2f", UserInfo::sharedInstance().coin)); }

// A second call only changes the tip: "正在提交" from actionSubmit becomes "正在支付" at UpdateServerBegin
// on the same overlay.
void PayByAppStore::showOverlay(const std::string& tip)
{
    if (!loadingview) {
        loadingview = recharge::LoadingView::init();
        loadingview->show();
    }
    loadingview->tiplabel->setText(tip);
}

// Does nothing without an overlay, so several notifications in a row may call it. The reset lets
// the next showOverlay create a new one.
void PayByAppStore::hideOverlay()
{
    if (!loadingview)
        return;
    loadingview->hideAlertView();
    loadingview.reset();
}

// The delegate is an empty weak pointer, so no panel is called back when the alert closes.
void PayByAppStore::alert(const std::string& title, const std::string& message, const std::string& button)
{
    Log::write("App Store result shown: " + title);
    std::make_shared<UIAlertView>(title, message, std::weak_ptr<UIAlertViewDelegate>(), button)->show();
}

int PayByAppStore::tableViewNumberOfRowsInSection(UITableView*, int) { return static_cast<int>(products().size()); }

std::optional<CGFloat> PayByAppStore::tableViewHeightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return kRowHeight;
}

// The clean-up loop walks a copy of the subviews, because removing a view changes the list being
// walked. It spares the text label, which is reused.
std::shared_ptr<UITableViewCell> PayByAppStore::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                               const NSIndexPath& indexPath)
{
    auto cell = tableView->dequeueReusableCellWithIdentifier("table");
    if (!cell)
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "table");
    // A reused cell brings the price button of its earlier row.
    for (const auto& old : std::vector<std::shared_ptr<UIView>>(cell->contentView().subviews()))
        if (old.get() != &cell->textLabel())
            old->removeFromSuperview();
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    const Product& product = products()[indexPath.row];
    cell->textLabel().setText(product.title);
    cell->textLabel().setFont(UIFont::systemFontOfSize(15));
    cell->textLabel().setTextColor(UIColor::rgb255(63, 63, 63));

    auto price = UIButton::buttonWithType(UIButtonTypeCustom);
    price->setFrame(CGRectMake(215, 3, 65, 26));
    price->setBackgroundImage(UIImage::imageNamed("Price_bg@2x.png"), UIControlStateNormal);
    price->setTitle(product.price, UIControlStateNormal);
    price->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    price->titleLabel().setFont(UIFont::systemFontOfSize(15));
    // Row 4 gets tag 105, which actionSubmit turns back into the 7200 coin product.
    price->setTag(kFirstProductTag + indexPath.row);
    price->addTarget(std::static_pointer_cast<PayByAppStore>(shared_from_this()), &PayByAppStore::actionSubmit,
                     UIControlEventTouchUpInside);
    cell->contentView().addSubview(price);
    return cell;
}
