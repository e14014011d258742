#include "room/StarLiveRushSeatView.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"

using namespace lumora;

namespace {

constexpr int kNameTag = 1;

} // namespace

std::shared_ptr<StarLiveRushSeatView> StarLiveRushSeatView::initWithFrame(const CGRect& frame, bool isPauseVideo)
{
    auto view = std::make_shared<StarLiveRushSeatView>(frame);
    view->m_isPauseVideo = isPauseVideo;
    view->build();
    return view;
}

void StarLiveRushSeatView::build()
{
    auto self = std::static_pointer_cast<StarLiveRushSeatView>(shared_from_this());
    const CGSize size = bounds().size;
    setBackgroundColor(UIColor::clearColor());
    auto middle = std::make_shared<UIView>(CGRectMake(0, kBarHeight, size.width, 200));
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(self, &StarLiveRushSeatView::closeBars);
    middle->addGestureRecognizer(tap);
    addSubview(middle);

    m_topBar = std::make_shared<UIView>(CGRectMake(0, 0, size.width, kBarHeight));
    m_topBar->setBackgroundColor(UIColor::colorWithWhite(0, 0.7));
    auto name = std::make_shared<UILabel>(CGRectMake(50, 0, size.width - 100, kBarHeight));
    name->setTag(kNameTag);
    name->setTextColor(UIColor::whiteColor());
    name->setTextAlignment(NSTextAlignmentCenter);
    m_topBar->addSubview(name);
    auto exit = UIButton::buttonWithType(UIButtonTypeCustom);
    exit->setFrame(CGRectMake(size.width - 50, 0, 50, kBarHeight));
    exit->setTitle("退出", UIControlStateNormal);
    exit->addTarget(self, &StarLiveRushSeatView::actionExit, UIControlEventTouchUpInside);
    m_topBar->addSubview(exit);
    addSubview(m_topBar);

    m_bottomBar = std::make_shared<UIView>(CGRectMake(0, size.height - kBarHeight, size.width, kBarHeight));
    m_bottomBar->setBackgroundColor(UIColor::colorWithWhite(0, 0.7));
    addSubview(m_bottomBar);
}

void StarLiveRushSeatView::updateData(const StarInfo& star, bool isLiving, std::weak_ptr<StarLiveRushSeatViewDelegate> delegate)
{
    m_isLiving = isLiving;
    m_delegate = std::move(delegate);
    if (auto name = std::dynamic_pointer_cast<UILabel>(m_topBar->viewWithTag(kNameTag)))
        name->setText(star.nickName);
}

void StarLiveRushSeatView::actionExit()
{
    auto keep = shared_from_this();
    removeFromSuperview();
    if (auto delegate = m_delegate.lock())
        delegate->exitRoom();
}

void StarLiveRushSeatView::closeBars()
{
    removeFromSuperview();
}
