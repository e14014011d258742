/*
 * Shows the user's subscriptions in a grid and keeps an add panel, when one is open, in step with
 * it. Loading the view builds the grid, then sends the list request under a wait overlay; the
 * reply goes to the grid first and then to the panel. The grid reports a newly laid panel through
 * viewChange, which keeps it in addView and sets isShowAddView. That flag decides whether the back
 * button closes the panel or leaves the screen.
 */
#include "account/SubscribeViewController.h"

#include "account/AccountScreens.h"
#include "account/BackButton.h"
#include "account/WaitOverlay.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/CommonAnimation.h"
#include "shell/ui/CrossDissolve.h"
#include "shell/ui/ServiceMessage.h"

using namespace lumora;

void SubscribeViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::rgb255(244, 238, 230));
    showBackArrow(*this);
    setTitleBarText("开播通知");
    auto self = std::static_pointer_cast<SubscribeViewController>(shared_from_this());
    const CGSize size = view()->bounds().size;
    // The grid starts 44 points down, below the title bar, and loses the same 44 in height: a view
    // 480 high leaves it 436.
    subStarView = std::make_shared<SubscribeStarView>(CGRectMake(0, 44, size.width, size.height - 44));
    subStarView->viewChangeDelegate = self;
    view()->addSubview(subStarView);
    // Must exist before the request below, which lays it over the page as its first step.
    _loadView = WaitOverlay::make(view()->bounds());
    requestSubscribeData();
}

void SubscribeViewController::requestSubscribeData()
{
    view()->addSubview(_loadView);
    auto self = std::static_pointer_cast<SubscribeViewController>(shared_from_this());
    // The block holds the screen, so a reply that comes after the screen was closed still finds
    // its members alive.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageSubscribeGetListWithPage(1, 20),
        [self](const std::optional<std::string>& reply, const std::optional<Error>& error) { self->listArrived(reply, error); });
}

void SubscribeViewController::listArrived(const std::optional<std::string>& reply, const std::optional<Error>& error)
{
    // Taken away before the reply is looked at, so the failure returns below also leave the page
    // uncovered.
    _loadView->removeFromSuperview();
    if (error) {
        showMessage(serviceFailureText(error, "网络异常"));
        return;
    }
    // A missing reply is parsed as empty text, and text that does not parse becomes JSON null, so
    // both go through the same success test as a real answer.
    const auto json = jsonParse(reply.value_or("")).value_or(nullptr);
    const nlohmann::json* data = AccountScreens::isSuccess(json) ? jsonObject(json, "data") : nullptr;
    if (!data) {
        showMessage("数据异常");
        return;
    }
    // The grid takes the whole data object, the panel just the array. Without a `list` array the
    // panel keeps the entries it had.
    subStarView->setData(*data);
    if (const nlohmann::json* list = jsonArray(*data, "list"); list && addView)
        addView->UpdateSubscribeList(*list);
}

void SubscribeViewController::viewChange(const std::string& name, const std::shared_ptr<UIView>& view)
{
    if (name == "addView")
        if (auto panel = std::dynamic_pointer_cast<AddSubscribeStarView>(view)) {
            isShowAddView = true;
            // Lets the panel ask for requestSubscribeData again through the SubscribeRefresh
            // interface.
            panel->setRefreshDelegate(std::static_pointer_cast<SubscribeViewController>(shared_from_this()));
            addView = panel;
            // The panel starts from the entries the grid already holds, with no new request.
            panel->UpdateSubscribeList(subStarView->getSubscribeList());
        }
    showBackLook();
}

void SubscribeViewController::showBackLook()
{
    // The pictures can be set only once the button exists; until then the call does nothing.
    if (!backBtn)
        return;
    backBtn->setBackgroundImage(UIImage::imageNamed("backbtnn.png"), UIControlStateNormal);
    backBtn->setBackgroundImage(UIImage::imageNamed("backbtnp.png"), UIControlStateHighlighted);
}

// The star's page cross-dissolves in over the subscriptions.
void SubscribeViewController::presentStarPage(const std::shared_ptr<UIViewController>& page)
{
    CrossDissolve::present(*this, page);
}

void SubscribeViewController::leftDrawerButtonPress(UIButton*)
{
    // An open panel takes the press: it is removed and the screen stays, so leaving takes a second
    // press.
    if (isShowAddView) {
        if (addView)
            addView->removeFromSuperview();
        addView.reset();
        showBackLook();
        isShowAddView = false;
        return;
    }
    if (mStyle != 1) {
        dismissViewControllerAnimated(true);
        return;
    }
    // Held by the block, so the screen outlives the animation and can still take its own view
    // down.
    auto self = shared_from_this();
    CommonAnimation::DisappearFromRight(kSlideSeconds, view(), "", self,
                                        [self](const std::string&, bool, void*) { self->view()->removeFromSuperview(); });
}
