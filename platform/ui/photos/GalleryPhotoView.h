#pragma once
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"

#include <memory>

namespace lumora {

class GalleryPhotoView;
class Timer;

class GalleryPhotoViewDelegate {
public:
    virtual ~GalleryPhotoViewDelegate() = default;
    // A single tap, told kSingleTapDelay after the finger lifted, unless a second tap came.
    virtual void didTapPhotoView(GalleryPhotoView* photoView) = 0;
};

// One page of a gallery: a picture, fitted whole into the page and kept centred, that zooms
// from 1x to 3x. A double tap zooms to 3x around the touch point, or back to the whole picture;
// a single tap is told to the delegate half a second later. While the page is not zoomed, a
// finger's drag belongs to the paging scroll view it lies in.
class GalleryPhotoView : public UIScrollView, public UIScrollViewDelegate {
public:
    static constexpr double kMinimumZoom = 1.0;
    static constexpr double kMaximumZoom = 3.0;
    static constexpr double kSingleTapDelay = 0.5;
    static constexpr double kDecelerationRate = 0.85;

    // The page, its own scroll delegate (which it can be only once shared).
    static std::shared_ptr<GalleryPhotoView> initWithFrame(const CGRect& frame);
    explicit GalleryPhotoView(const CGRect& frame);
    ~GalleryPhotoView() override;

    std::shared_ptr<UIImageView> imageView() const { return m_imageView; }
    // Null once killActivityIndicator has run.
    std::shared_ptr<UIActivityIndicatorView> activity() const { return m_activity; }
    bool isZoomed() const { return m_isZoomed; }
    std::shared_ptr<GalleryPhotoViewDelegate> photoDelegate() const { return m_photoDelegate.lock(); }
    void setPhotoDelegate(std::weak_ptr<GalleryPhotoViewDelegate> delegate) { m_photoDelegate = std::move(delegate); }

    // The picture shown (null: none); a new picture fits the page as it stands.
    void setImage(std::shared_ptr<UIImage> image) { m_imageView->setImage(std::move(image)); }
    // Back to the whole picture at once, forgetting a pending single tap.
    void resetZoom();
    void killActivityIndicator();
    // Puts the picture in the middle of the page where it is smaller than the page.
    void centerScrollViewContents();

    void setFrame(const CGRect& frame) override;
    void layoutSubviews() override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

    std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView*) override { return m_imageView; }
    void scrollViewDidZoom(UIScrollView*) override { centerScrollViewContents(); }
    void scrollViewDidEndZooming(UIScrollView*, UIView*, double scale) override;

private:
    // The paging scroll view the page lies in, which takes the drags of an unzoomed page.
    UIScrollView* pager() const;
    void toggleZoom(CGPoint touchPoint);
    void startTapTimer();
    void stopTapTimer();
    void handleTap();

    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<UIActivityIndicatorView> m_activity;
    bool m_isZoomed = false;
    std::shared_ptr<Timer> m_tapTimer;
    std::weak_ptr<GalleryPhotoViewDelegate> m_photoDelegate;
};

} // namespace lumora
