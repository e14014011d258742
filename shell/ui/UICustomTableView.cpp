/*
 * Opens a folder under a row by covering the table with two pictures of itself and sliding them
 * apart over the content view. openFolderAtIndexPath saves the scroll offset and the pictures'
 * positions, and performClose uses them to bring everything back. The close animations carry a
 * mark and report to the table, so their end reaches animationDidStop and then folderDidClose,
 * which removes the views and runs the completion.
 */
#include "shell/ui/UICustomTableView.h"

#include "shell/ui/ScreenShot.h"

using namespace lumora;

namespace {

std::shared_ptr<CAMediaTimingFunction> foldPace()
{
    return CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
}

constexpr const char* kAnimationTypeKey = "animationType";
constexpr const char* kCloseMark = "close";

std::shared_ptr<CABasicAnimation> foldAnimation(CGPoint from, CGPoint to)
{
    auto animation = CABasicAnimation::animationWithKeyPath("position");
    animation->fromValue = from;
    animation->toValue = to;
    animation->duration = UICustomTableView::kFoldDuration;
    animation->timingFunction = foldPace();
    return animation;
}

// Runs the slide on the picture's layer and leaves the layer where the slide ends.
void slide(CustomCoverView& picture, const std::shared_ptr<CABasicAnimation>& animation, const std::string& key)
{
    // An animation changes only what is shown, so the layer's own position must be set too, or the
    // picture would jump back when the animation ends.
    picture.layer().addAnimation(animation, key);
    picture.layer().setPosition(std::get<CGPoint>(*animation->toValue));
}

} // namespace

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

    // Scrolls just far enough to show the row's bottom edge: with H = 400, d = 100 and Y = 520 the
    // edge is 20 too low, so the offset grows to 120.
    offsetY = Y - d > H ? Y - H - d : 0;
    // Must be saved before the scroll below, as closing returns to it.
    oldContentOffset = contentOffset();
    setContentOffset(CGPointMake(0, d + offsetY));
    const CGFloat m = contentOffset().y;

    // Taken after the scroll and before any subview is added, so the pictures match the visible
    // table and do not contain the folder.
    const auto screen = ScreenShot::screenshotWithOffset(*this, -m);
    // The two pictures meet at Y and together cover the visible part, from m to m + H.
    top = buttonForRect(CGRectMake(0, m, W, Y - m), screen, CGPointMake(X, Y), true);
    bottom = buttonForRect(CGRectMake(0, Y, W, H + m - Y), screen, CGPointMake(X, Y), false);
    // shared_from_this needs the table to be owned by a shared pointer.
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
    // Content that would pass the lower edge is moved up to end there: with H = 400, m = 0, Y =
    // 300 and A = 150 it starts at 250 instead of 300.
    contentFrame.origin.y = Y - m + A > H ? H + m - A : Y;
    content.setFrame(contentFrame);
    // The content goes in before the pictures, so they hide it until they slide away.
    addSubview(subClassContentView);
    addSubview(top);
    addSubview(bottom);

    oldTopPoint = top->layer().position();
    const CGFloat topBottomEdge = top->frame().maxY();
    // The top picture moves up only by its overlap with the content: in the example above from an
    // edge at 300 to 250, so by 50. The bottom one moves down by 150.
    const CGFloat topY = topBottomEdge > contentFrame.origin.y ? oldTopPoint.y + contentFrame.origin.y - topBottomEdge
                                                                : oldTopPoint.y;
    oldBottomPoint = bottom->layer().position();
    const CGFloat bottomY = contentFrame.origin.y + A > H + m ? oldBottomPoint.y + contentFrame.origin.y + A - m - H
                                                              : oldBottomPoint.y + A;
    slide(*top, foldAnimation(oldTopPoint, CGPointMake(oldTopPoint.x, topY)), "t1");
    slide(*bottom, foldAnimation(oldBottomPoint, CGPointMake(oldBottomPoint.x, bottomY)), "t2");
    UIView::animateWithDuration(kFoldDuration, [&] {
        top->cover->setAlpha(0.6);
        bottom->cover->setAlpha(0.6);
    });
    if (this->openBlock)
        this->openBlock(subClassContentView, kFoldDuration, foldPace());
}

void UICustomTableView::tapGestureAction(UITapGestureRecognizer* recognizer)
{
    if (!recognizer || recognizer->numberOfTapsRequired() < 1)
        return;
    const auto state = recognizer->state();
    // One tap may report more than one state, and the pictures also call performClose as controls;
    // the closing flag lets only the first call through.
    if (state == UIGestureRecognizerStateChanged || state == UIGestureRecognizerStateEnded)
        performClose(nullptr);
}

void UICustomTableView::performClose(UIControl*)
{
    if (closing || !top || !bottom)
        return;
    closing = true;
    auto self = std::static_pointer_cast<UICustomTableView>(shared_from_this());
    for (auto [picture, home, key] : {std::tuple{top, oldTopPoint, "b1"}, std::tuple{bottom, oldBottomPoint, "b2"}}) {
        // Starts from where the picture is on screen now, so a close during the opening slide does
        // not jump.
        auto animation = foldAnimation(picture->layer().presentationLayer().position, home);
        animation->setValue(kAnimationTypeKey, kCloseMark);
        animation->delegate = self;
        slide(*picture, animation, key);
    }
    UIView::animateWithDuration(kFoldDuration, [&] {
        // Scrolls back within the same animation time as the slide, undoing the shift made on
        // opening.
        setContentOffset(oldContentOffset);
        top->cover->setAlpha(0);
        bottom->cover->setAlpha(0);
    });
    if (closeBlock)
        closeBlock(subClassContentView, kFoldDuration, foldPace());
}

void UICustomTableView::animationDidStop(CAAnimation* animation, bool)
{
    // Both pictures' close animations stop here; the first one takes the folder away.
    if (animation && animation->valueForKey(kAnimationTypeKey) == kCloseMark)
        folderDidClose();
}

// The end of either close animation leads here, hence the null tests: the first call has already
// emptied the pointers.
void UICustomTableView::folderDidClose()
{
    for (auto& view : {std::static_pointer_cast<UIView>(top), std::static_pointer_cast<UIView>(bottom), subClassContentView})
        if (view)
            view->removeFromSuperview();
    top.reset();
    bottom.reset();
    subClassContentView.reset();
    if (auto done = std::move(completionBlock)) {
        // Emptied before the call, so the block cannot run twice and a new one set from inside it
        // is not wiped afterwards.
        completionBlock = nullptr;
        done();
    }
}

std::shared_ptr<CustomCoverView> UICustomTableView::buttonForRect(const CGRect& rect,
                                                                  const std::shared_ptr<UIImage>& screen,
                                                                  CGPoint position, bool isTop)
{
    auto picture = std::make_shared<CustomCoverView>(rect, isTop ? rowHeight() : 0);
    // Shifts the whole screenshot so that the part under rect shows: with the table scrolled to
    // 100, a bottom picture at 300 gets -200, and the top one gets 0.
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
