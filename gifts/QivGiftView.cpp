#include "gifts/QivGiftView.h"

#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"

using namespace lumora;

namespace {

constexpr CGFloat kTapBandHeight = 180;
constexpr CGFloat kTitleHeight = 45;

} // namespace

std::shared_ptr<QivGiftView> QivGiftView::initWithFrame(const CGRect& frame)
{
    auto view = std::make_shared<QivGiftView>(frame);
    view->build();
    return view;
}

void QivGiftView::build()
{
    const CGFloat width = bounds().size.width;
    auto tapView = std::make_shared<UIView>(CGRectMake(0, 0, width, kTapBandHeight));
    tapView->setBackgroundColor(UIColor::clearColor());
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(std::static_pointer_cast<QivGiftView>(shared_from_this()), &QivGiftView::dismissSelf);
    tapView->addGestureRecognizer(tap);
    addSubview(tapView);

    auto content = std::make_shared<UIView>(CGRectMake(0, kTapBandHeight, width, bounds().size.height - kTapBandHeight));
    content->setBackgroundColor(UIColor::rgb255(239, 239, 239));
    addSubview(content);
    auto title = std::make_shared<UILabel>(CGRectMake(0, 0, width, kTitleHeight));
    title->setBackgroundColor(UIColor::blackColor());
    title->setText("礼物");
    title->setTextColor(UIColor::whiteColor());
    title->setFont(UIFont::boldSystemFontOfSize(20));
    title->setTextAlignment(NSTextAlignmentCenter);
    content->addSubview(title);
}

void QivGiftView::dismissSelf()
{
    auto self = std::static_pointer_cast<QivGiftView>(shared_from_this());
    UIView::animateWithDuration(
        kCloseSeconds,
        [self] {
            if (auto parent = self->superview()) {
                CGRect frame = self->frame();
                frame.origin.y = parent->bounds().size.height;
                self->setFrame(frame);
            }
        },
        [self](bool) {
            self->removeFromSuperview();
            if (auto delegate = self->delegate())
                delegate->QivGiftViewDidRemoveFromSuperView();
        });
}
