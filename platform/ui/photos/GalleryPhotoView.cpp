/*
 * Lets a gallery page zoom and tell single from double taps while it shares its touches with the
 * paging scroll view around it. Touch handlers pass events to the pager as long as the page is at
 * its smallest scale; once zoomed, the page scrolls by itself. A lifted single tap starts a timer,
 * and a second touch in time stops it and toggles the zoom instead. The page is its own scroll
 * delegate, so zoom steps come back to it to recentre the picture and update m_isZoomed.
 */
#include "platform/ui/photos/GalleryPhotoView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UITouch.h"

#include <algorithm>

namespace lumora {

GalleryPhotoView::GalleryPhotoView(const CGRect& frame) : UIScrollView(frame)
{
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setUserInteractionEnabled(true);
    setClipsToBounds(true);
    setMaximumZoomScale(kMaximumZoom);
    setMinimumZoomScale(kMinimumZoom);
    setDecelerationRate(kDecelerationRate);
    setContentSize(frame.size);
    m_imageView = std::make_shared<UIImageView>(CGRectMake(0, 0, frame.width(), frame.height()));
    m_imageView->setContentMode(UIViewContentModeScaleAspectFit);
    addSubview(m_imageView);
    m_activity = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleWhite);
    m_activity->setCenter({frame.width() / 2, frame.height() / 2});
    addSubview(m_activity);
}

std::shared_ptr<GalleryPhotoView> GalleryPhotoView::initWithFrame(const CGRect& frame)
{
    auto page = std::make_shared<GalleryPhotoView>(frame);
    // Done here because an object has no shared pointer to itself while its constructor runs.
    page->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(page));
    return page;
}

GalleryPhotoView::~GalleryPhotoView() { stopTapTimer(); }

void GalleryPhotoView::setFrame(const CGRect& frame)
{
    UIScrollView::setFrame(frame);
    if (!m_imageView)
        return; // still being built
    const double scale = zoomScale();
    const CGSize size{frame.width() * scale, frame.height() * scale};
    const CGPoint origin = m_imageView->frame().origin;
    // The transform is taken off so that the new frame means the unscaled size, then put back.
    // Scaling works about the centre, so the centre is moved to keep the top left corner: a
    // 320x480 page at scale 2 with origin 0,0 gets its centre at 320,480 and a content size of
    // 640x960.
    m_imageView->setTransform(CGAffineTransformIdentity);
    m_imageView->setFrame(CGRectMake(origin.x, origin.y, frame.width(), frame.height()));
    m_imageView->setTransform(CGAffineTransformMakeScale(scale, scale));
    m_imageView->setCenter({origin.x + size.width / 2, origin.y + size.height / 2});
    setContentSize(size);
    if (m_activity)
        m_activity->setCenter({frame.width() / 2, frame.height() / 2});
}

void GalleryPhotoView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    centerScrollViewContents();
}

void GalleryPhotoView::centerScrollViewContents()
{
    const CGSize bounds = this->bounds().size;
    CGRect content = m_imageView->frame();
    // In a page 320 wide, a picture 200 wide starts at 60 and has its centre at 160. One 640 wide
    // starts at 0 with its centre at 320, so scrolling can reach its left edge.
    const double x = bounds.width > content.width() ? (bounds.width - content.width()) / 2 : 0;
    const double y = content.height() < bounds.height ? (bounds.height - content.height()) / 2 : 0;
    m_imageView->setCenter({x + content.width() / 2, y + content.height() / 2});
}

// Null when the page is zoomed or its superview is no scroll view; the page then keeps its touches
// to itself.
UIScrollView* GalleryPhotoView::pager() const
{
    if (zoomScale() > minimumZoomScale())
        return nullptr;
    return dynamic_cast<UIScrollView*>(superview());
}

void GalleryPhotoView::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    UIScrollView::touchesBegan(touches, event);
    if (auto outer = pager())
        outer->touchesBegan(touches, event);
    // The second touch of a double tap acts as it goes down, before the timer of the first can
    // report a single tap.
    if (touches.size() == 1 && touches.front()->tapCount() == 2) {
        stopTapTimer();
        toggleZoom(touches.front()->locationInView(this));
    }
}

void GalleryPhotoView::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    if (auto outer = pager())
        outer->touchesMoved(touches, event);
    else
        UIScrollView::touchesMoved(touches, event);
}

void GalleryPhotoView::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    // Both drag states are read before the end of the touch is passed on, because handling it can
    // finish the drag.
    const bool dragged = isDragging();
    UIScrollView::touchesEnded(touches, event);
    bool pagerDragged = false;
    if (auto outer = pager()) {
        pagerDragged = outer->isDragging();
        outer->touchesEnded(touches, event);
    }
    // The lift of a double tap has a tap count of 2 and so starts no timer.
    if (!dragged && !pagerDragged && touches.size() == 1 && touches.front()->tapCount() == 1) {
        stopTapTimer();
        startTapTimer();
    }
}

void GalleryPhotoView::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    UIScrollView::touchesCancelled(touches, event);
    if (auto outer = pager())
        outer->touchesCancelled(touches, event);
}

void GalleryPhotoView::toggleZoom(CGPoint touchPoint)
{
    if (m_isZoomed) {
        m_isZoomed = false;
        setZoomScale(minimumZoomScale(), true);
        return;
    }
    m_isZoomed = true;
    const CGSize size = frame().size;
    const double w = size.width / maximumZoomScale();
    const double h = size.height / maximumZoomScale();
    // Around the touch point, moved back inside the page.
    const double x = std::clamp(touchPoint.x - w / 2, 0.0, std::max(0.0, size.width - w));
    // On a 320x480 page the 3x area is about 107x160. A touch at 20,240 would put its left edge at
    // -33, which becomes 0, while the top stays at 160. The inner max keeps the upper limit from
    // falling below the lower one, which std::clamp requires.
    const double y = std::clamp(touchPoint.y - h / 2, 0.0, std::max(0.0, size.height - h));
    zoomToRect(CGRectMake(x, y, w, h), true);
}

// Takes the flag from the scale reached, so zooming by other means than a double tap is followed
// too.
void GalleryPhotoView::scrollViewDidEndZooming(UIScrollView*, UIView*, double scale)
{
    m_isZoomed = scale != minimumZoomScale();
}

void GalleryPhotoView::resetZoom()
{
    m_isZoomed = false;
    stopTapTimer();
    setZoomScale(minimumZoomScale(), false);
    const CGSize size = frame().size;
    zoomToRect(CGRectMake(0, 0, size.width, size.height), false);
    setContentSize({size.width * zoomScale(), size.height * zoomScale()});
}

// May be called again: the indicator is gone after the first call, and setFrame allows for that.
void GalleryPhotoView::killActivityIndicator()
{
    if (!m_activity)
        return;
    m_activity->stopAnimating();
    m_activity->removeFromSuperview();
    m_activity.reset();
}

void GalleryPhotoView::startTapTimer()
{
    // Held weakly, so a waiting timer doesn't keep the page alive.
    std::weak_ptr<UIView> weak = weak_from_this();
    m_tapTimer = Timer::scheduled(seconds(kSingleTapDelay), false, [weak](Timer&) {
        if (auto self = std::static_pointer_cast<GalleryPhotoView>(weak.lock()))
            self->handleTap();
    });
}

void GalleryPhotoView::stopTapTimer()
{
    if (m_tapTimer && m_tapTimer->isValid())
        m_tapTimer->invalidate();
    m_tapTimer.reset();
}

void GalleryPhotoView::handleTap()
{
    // The fired timer is forgotten before the delegate runs, so a resetZoom called from there
    // finds none to stop.
    m_tapTimer.reset();
    if (auto delegate = m_photoDelegate.lock())
        delegate->didTapPhotoView(this);
}

} // namespace lumora
