// The zoom of the pages, and the full screen a tap on a page enters or leaves: the bars fade
// out and in.
#include "social/PhotoGalleryScreen.h"

#include "platform/ui/ViewAnimations.h"
#include "social/PhotoGalleryLook.h"

using namespace lumora;
using namespace PhotoGalleryLook;

void PhotoGalleryScreen::resetImageViewZoomLevels()
{
    for (auto& page : m_photoViews)
        page->resetZoom();
}

// Taps during a scroll or while the gallery isn't active are ignored, so the bars don't toggle in
// the middle of a swipe.
void PhotoGalleryScreen::didTapPhotoView(GalleryPhotoView*)
{
    if (m_isScrolling || !m_isActive)
        return;
    if (m_isFullscreen)
        exitFullscreen();
    else
        enterFullscreen();
}

void PhotoGalleryScreen::enterFullscreen()
{
    m_isFullscreen = true;
    const CGSize screen = galleryScreenSize();
    view()->setFrame(CGRectMake(0, fullscreenOriginY(), screen.width, screen.height));
    UIApplication::sharedApplication().setStatusBarHidden(true, UIStatusBarAnimationFade);
    fadeBars("galleryOut", 0);
}

// Alpha changes made between begin and commit are animated together over half a second. The
// toolbar, title bar and caption container must exist by then, as they are used unchecked.
void PhotoGalleryScreen::fadeBars(const char* animationID, double alpha)
{
    ViewAnimations::begin(animationID);
    ViewAnimations::setDuration(kBarFadeSeconds);
    toolBar->setAlpha(alpha);
    navView->setAlpha(alpha);
    m_captionContainer->setAlpha(alpha);
    ViewAnimations::commit();
}

// The frame is the same as in enterFullscreen; what differs is the flag, the status bar and the
// bars' alpha. The frame is set again after the status bar has been asked to return.
void PhotoGalleryScreen::exitFullscreen()
{
    m_isFullscreen = false;
    UIApplication::sharedApplication().setStatusBarHidden(false, UIStatusBarAnimationFade);
    const CGSize screen = galleryScreenSize();
    view()->setFrame(CGRectMake(0, fullscreenOriginY(), screen.width, screen.height));
    fadeBars("galleryIn", 1);
}
