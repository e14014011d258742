#include "shell/ui/UICustomTableView.h"

#include "shell/ui/ScreenShot.h"

using namespace lumora;

void UICustomTableView::openFolderAtIndexPath(const NSIndexPath& indexPath, std::shared_ptr<UIView> contentView,
                                              MoveBlock openBlock, MoveBlock closeBlock,
                                              std::function<void()> completionBlock)
{
    if (!contentView)
        return;
    subClassContentView = std::move(contentView);
    this->openBlock = std::move(openBlock);
    this->closeBlock = std::move(closeBlock);
    this->completionBlock = std::move(completionBlock);
    closing = false;

    const CGFloat W = frame().size.width;
    const CGFloat H = frame().size.height;
    const CGFloat Y = rectForRowAtIndexPath(indexPath).maxY();
    const CGFloat d = contentOffset().y;
    auto delegate = folderDelegate.lock();
    const CGFloat X = (delegate ? delegate->tableViewXForRowAtIndexPath(this, indexPath) : std::nullopt).value_or(40);

    offsetY = Y - d > H ? Y - H - d : 0;
    oldContentOffset = contentOffset();
    setContentOffset(CGPointMake(0, d + offsetY));
    const CGFloat m = contentOffset().y;

    const auto screen = ScreenShot::screenshotWithOffset(*this, -m);
    top = buttonForRect(CGRectMake(0, m, W, Y - m), screen, CGPointMake(X, Y), true);
    bottom = buttonForRect(CGRectMake(0, Y, W, H + m - Y), screen, CGPointMake(X, Y), false);
    auto self = std::static_pointer_cast<UICustomTableView>(shared_from_this());
    for (auto& picture : {top, bottom}) {
        picture->addTarget(self, &UICustomTableView::performClose, UIControlEventTouchUpInside);
        auto tap = std::make_shared<UITapGestureRecognizer>();
        tap->addTarget(self, &UICustomTableView::tapGestureAction);
        picture->cover->addGestureRecognizer(tap);
    }

    auto& content = *subClassContentView;
    const CGFloat A = content.frame().size.height;
    CGRect contentFrame = content.frame();
    contentFrame.origin.y = Y - m + A > H ? H + m - A : Y;
    content.setFrame(contentFrame);
    addSubview(subClassContentView);
    addSubview(top);
    addSubview(bottom);

    oldTopPoint = top->center();
    const CGFloat topBottomEdge = top->frame().maxY();
    const CGFloat topY = topBottomEdge > contentFrame.origin.y ? oldTopPoint.y + contentFrame.origin.y - topBottomEdge
                                                                : oldTopPoint.y;
    oldBottomPoint = bottom->center();
    const CGFloat bottomY = contentFrame.origin.y + A > H + m ? oldBottomPoint.y + contentFrame.origin.y + A - m - H
                                                              : oldBottomPoint.y + A;
    UIView::animateWithDuration(kFoldDuration, 0, UIViewAnimationOptionCurveEaseInOut, [&] {
        top->setCenter(CGPointMake(oldTopPoint.x, topY));
        bottom->setCenter(CGPointMake(oldBottomPoint.x, bottomY));
        top->cover->setAlpha(0.6);
        bottom->cover->setAlpha(0.6);
    });
    if (this->openBlock)
        this->openBlock(subClassContentView, kFoldDuration, UIViewAnimationCurveEaseInOut);
}

void UICustomTableView::tapGestureAction(UITapGestureRecognizer* recognizer)
{
    if (!recognizer || recognizer->numberOfTapsRequired() < 1)
        return;
    const auto state = recognizer->state();
    if (state == UIGestureRecognizerStateChanged || state == UIGestureRecognizerStateEnded)
        performClose(nullptr);
}

void UICustomTableView::performClose(UIControl*)
{
    if (closing || !top || !bottom)
        return;
    closing = true;
    auto self = std::static_pointer_cast<UICustomTableView>(shared_from_this());
    UIView::animateWithDuration(
        kFoldDuration, 0, UIViewAnimationOptionCurveEaseInOut,
        [&] {
            top->setCenter(oldTopPoint);
            bottom->setCenter(oldBottomPoint);
            setContentOffset(oldContentOffset);
            top->cover->setAlpha(0);
            bottom->cover->setAlpha(0);
        },
        [self](bool) { self->folderDidClose(); });
    if (closeBlock)
        closeBlock(subClassContentView, kFoldDuration, UIViewAnimationCurveEaseInOut);
}

void UICustomTableView::folderDidClose()
{
    for (auto& view : {std::static_pointer_cast<UIView>(top), std::static_pointer_cast<UIView>(bottom), subClassContentView})
        if (view)
            view->removeFromSuperview();
    top.reset();
    bottom.reset();
    subClassContentView.reset();
    if (auto done = std::move(completionBlock)) {
        completionBlock = nullptr;
        done();
    }
}

std::shared_ptr<CustomCoverView> UICustomTableView::buttonForRect(const CGRect& rect,
                                                                  const std::shared_ptr<UIImage>& screen,
                                                                  CGPoint position, bool isTop)
{
    auto picture = std::make_shared<CustomCoverView>(rect, isTop ? rowHeight() : 0);
    picture->setPicture(screen, CGPointMake(-rect.origin.x, -(rect.origin.y - contentOffset().y)));
    if (isTop) {
        auto tip = std::make_shared<UIImageView>(UIImage::imageNamed("tip.png"));
        tip->setCenter(CGPointMake(position.x, rect.size.height - 2));
        picture->addSubview(tip);
    }
    picture->setIsTopView(isTop);
    picture->position = position;
    return picture;
}
