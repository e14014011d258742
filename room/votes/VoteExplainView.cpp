/*
 * Shows the voting rules in a box over a dimmed full-screen view that fades in and out. init
 * creates the view and subscribes it to the dismiss notification; show then builds the contents
 * and adds the view to the key window. The confirm button runs an optional handler and then
 * dismisses, while the notification dismisses without running it.
 */
#include "room/votes/VoteExplainView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"
#include "room/votes/VoteLook.h"
#include "room/votes/VoteNotifications.h"
#include "shell/ui/Addition.h"
#include "shell/ui/BundleImage.h"

using namespace lumora;
using namespace VoteLook;

namespace {

constexpr CGFloat kTallestText = 157;

std::shared_ptr<UIImageView> imageView(const CGRect& frame, std::shared_ptr<UIImage> image)
{
    auto view = std::make_shared<UIImageView>(frame);
    view->setImage(std::move(image));
    return view;
}

// The rules' text view height: their measured height and a margin, or a fixed height that
// scrolls when they are long.
CGFloat rulesHeight(CGFloat width)
{
    // The font and width must match those of the text view in centreView, or the measured height
    // will not fit the text. A measured 100 gives 125; 157 gives 182, the same as the fixed
    // height, so there is no jump at the limit.
    TextLayout::Style style;
    style.font = UIFont::systemFontOfSize(13);
    style.constraint = CGSizeMake(width, 1000);
    const CGFloat measured = TextLayout::measure(VoteExplainView::kRules, style).height;
    return measured > kTallestText ? 182 : measured + 25;
}

} // namespace

std::shared_ptr<VoteExplainView> VoteExplainView::init()
{
    auto dialog = std::make_shared<VoteExplainView>(UIScreen::mainScreen().bounds());
    NotificationCenter::defaultCenter().addObserver<VoteExplainView>(
        dialog, [](VoteExplainView& view, const Notification&) { view.dismiss(); }, VoteNotifications::dismissWatermarkView);
    return dialog;
}

VoteExplainView::~VoteExplainView() { NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<UIView> VoteExplainView::centreView()
{
    const CGFloat w = UIScreen::mainScreen().bounds().size.width;
    const CGFloat boxWidth = w - 60;
    const CGFloat h = rulesHeight(boxWidth - 48);
    // The box starts at 61 and is h + 152 tall, so it ends exactly at the container's h + 213.
    auto centre = std::make_shared<UIView>(CGRectMake(0, 0, w, h + 213));

    auto boxImage = BundleImage::named("bg_box");
    auto box = imageView(CGRectMake(30, 61, boxWidth, h + 152), boxImage ? boxImage->stretchableImageWithLeftCapWidth(8, 8) : nullptr);
    // Image views ignore touches by default; without this the rules could not scroll and the
    // confirm button would not respond.
    box->setUserInteractionEnabled(true);
    centre->addSubview(box);
    // Added after the box so that the logo's lower 25 points, from 61 to 86, lie over the box's
    // top edge.
    centre->addSubview(imageView(CGRectMake((w - 132) / 2, 0, 132, 86), BundleImage::named("img_sing_logo@2x")));

    auto title = labelWithFrame(CGRectMake(0, 25, boxWidth, 28), 15, kPink, NSTextAlignmentCenter);
    title->setText("投票规则说明");
    box->addSubview(title);
    box->addSubview(imageView(CGRectMake(24, 53, boxWidth - 48, 1), BundleImage::named("bg_line")));
    auto rules = std::make_shared<UITextView>(CGRectMake(24, 65, boxWidth - 48, h));
    rules->setEditable(false);
    rules->setBackgroundColor(UIColor::clearColor());
    rules->setFont(UIFont::systemFontOfSize(13));
    rules->setTextColor(Addition::colorWithHexString(kPurple));
    rules->setText(kRules);
    box->addSubview(rules);
    box->addSubview(imageView(CGRectMake(24, h + 78, boxWidth - 48, 1), BundleImage::named("bg_line")));

    auto sure = submitButton(CGRectMake(36, h + 95, boxWidth - 72, 38), "我知道了，进去投票");
    sure->addTarget(std::static_pointer_cast<VoteExplainView>(shared_from_this()), &VoteExplainView::sureBtnClick,
                    UIControlEventTouchUpInside);
    box->addSubview(sure);
    return centre;
}

void VoteExplainView::show()
{
    auto centre = centreView();
    // The dim layer is a sibling of the box, since its alpha of 0.3 would make any subview
    // translucent too.
    auto dim = std::make_shared<UIView>(bounds());
    dim->setBackgroundColor(UIColor::blackColor());
    dim->setAlpha(0.3);
    addSubview(dim);
    const CGRect screen = UIScreen::mainScreen().bounds();
    centre->setCenter(CGPointMake(screen.size.width / 2, screen.size.height / 2));
    addSubview(centre);
    // Starting from fully transparent gives the fade its first state.
    setAlpha(0);
    if (auto window = UIApplication::sharedApplication().keyWindow())
        window->addSubview(shared_from_this());
    UIView::animateWithDuration(kFadeSeconds, [this] { setAlpha(1); });
}

void VoteExplainView::showWith(std::function<void()> handler)
{
    show();
    // show does not read the handler, so storing it afterwards is early enough for the first tap.
    touchHandler = std::move(handler);
}

void VoteExplainView::sureBtnClick(UIButton*)
{
    if (touchHandler) {
        // Calling a copy lets the handler replace or clear touchHandler without destroying the
        // function that is running.
        auto handler = touchHandler;
        handler();
    }
    dismiss();
}

void VoteExplainView::dismiss()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // Holds the dialog until the fade is over, when removal from the window may release it.
    auto self = shared_from_this();
    UIView::animateWithDuration(kFadeSeconds, [this] { setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}
