// The gallery's pages: one view a photo, side by side in the scroller; loaders that bring each
// page's thumbnail and, for the page on screen only, its full-size picture; the page shown as
// the user scrolls.
#include "social/PhotoGalleryScreen.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace lumora;

namespace {

// Loaders are kept under the photo's index as decimal text, so index 12 is found under "12".
std::string galleryLoaderKey(int index) { return std::to_string(index); }

} // namespace

// Delegates are cleared before anything is released, so that a load still under way cannot call
// back into a gallery whose pages are going. Pages and loaders go together because a loader's tag
// is an index into m_photoViews.
void PhotoGalleryScreen::destroyViews()
{
    for (auto& page : m_photoViews) {
        page->setPhotoDelegate({});
        page->removeFromSuperview();
    }
    m_photoViews.clear();
    for (auto& [key, loader] : m_photoLoaders) {
        loader->setDelegate({});
        loader->unloadFullsize();
        loader->unloadThumbnail();
    }
    m_photoLoaders.clear();
}

void PhotoGalleryScreen::reloadGallery()
{
    m_currentIndex = m_startingIndex;
    destroyViews();
    const int count = numberOfPhotos();
    if (count == 0)
        return;
    auto gallery = self();
    // Page i stands for photo i, which pageOf relies on. The pages start with empty frames;
    // layoutViews below gives them their places.
    for (int i = 0; i < count; ++i) {
        auto page = GalleryPhotoView::initWithFrame(CGRectZero);
        page->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        page->setAutoresizesSubviews(true);
        page->setPhotoDelegate(std::static_pointer_cast<GalleryPhotoViewDelegate>(gallery));
        m_scroller->addSubview(page);
        m_photoViews.push_back(page);
    }
    preloadThumbnails();
    // An index of -1 is raised to 0 first: cast to unsigned it would become huge and be cut down
    // to the last photo.
    gotoImageByIndex(static_cast<unsigned>(std::max(0, m_currentIndex)), false);
    layoutViews();
}

void PhotoGalleryScreen::gotoImageByIndex(unsigned index, bool animated)
{
    const int count = numberOfPhotos();
    if (count == 0) {
        m_currentIndex = -1;
        updateCaption();
        return;
    }
    // Must run while m_currentIndex still names the photo being left, or that photo would keep its
    // full-size picture.
    unloadFullsizeImageWithIndex(m_currentIndex);
    // An index past the end shows the last photo: 9 in a gallery of 5 becomes 4.
    m_currentIndex = static_cast<int>(std::min<unsigned>(index, static_cast<unsigned>(count - 1)));
    const double width = m_scroller->frame().width();
    // Pages lie one scroller width apart, so photo 3 at a width of 320 is at offset 960.
    m_scroller->setContentOffset({width * m_currentIndex, 0}, animated);
    m_isScrolling = animated;
    updateTitle();
    if (!animated) {
        preloadThumbnails();
        loadFullsizeImageWithIndex(m_currentIndex);
    } else {
        // The offset is set at once here: the scroll has ended by the next turn.
        std::weak_ptr<UIViewController> weak = weak_from_this();
        // The weak pointer lets the gallery close before this turn comes. m_currentIndex is read
        // when the task runs, so if another photo was chosen meanwhile, that one is loaded.
        RunLoop::main().post([weak] {
            if (auto gallery = std::static_pointer_cast<PhotoGalleryScreen>(weak.lock())) {
                gallery->m_isScrolling = false;
                gallery->preloadThumbnails();
                gallery->loadFullsizeImageWithIndex(gallery->m_currentIndex);
            }
        });
    }
    updateCaption();
}

void PhotoGalleryScreen::next()
{
    // With no photo chosen yet the index is -1, and this moves to photo 0.
    const int count = numberOfPhotos();
    if (count >= m_currentIndex + 1)
        gotoImageByIndex(static_cast<unsigned>(m_currentIndex + 1), false);
}

std::shared_ptr<GalleryPhoto> PhotoGalleryScreen::photoLoader(int index) const
{
    auto it = m_photoLoaders.find(galleryLoaderKey(index));
    return it == m_photoLoaders.end() ? nullptr : it->second;
}

std::shared_ptr<GalleryPhoto> PhotoGalleryScreen::currentPhoto() const { return photoLoader(m_currentIndex); }

// Gives the loader of a photo, made on first request and then reused, so that pictures already
// loaded are not fetched again. Null for a negative index or when the photo source is gone.
std::shared_ptr<GalleryPhoto> PhotoGalleryScreen::loaderForIndex(int index)
{
    if (auto loader = photoLoader(index))
        return loader;
    auto source = m_photoSource.lock();
    if (!source || index < 0)
        return nullptr;
    const unsigned at = static_cast<unsigned>(index);
    const int type = source->photoGallerySourceTypeForPhotoAtIndex(this, at);
    std::shared_ptr<GalleryPhoto> loader;
    auto delegate = std::static_pointer_cast<GalleryPhotoDelegate>(self());
    if (type == FGalleryPhotoSourceTypeNetwork) {
        loader = GalleryPhoto::initWithThumbnailUrl(
            source->photoGalleryUrlForPhotoSize(this, FGalleryPhotoSizeThumbnail, at).value_or(""),
            source->photoGalleryUrlForPhotoSize(this, FGalleryPhotoSizeFullsize, at).value_or(""), delegate);
    } else if (type == FGalleryPhotoSourceTypeLocal) {
        const std::string bundle = AppFolders::bundle().string();
        // Local sources give paths relative to the application's bundle; the bundle folder is put
        // in front of both sizes.
        auto path = [&](int size) {
            return stringWithFormat("%s/%s", bundle.c_str(),
                                    source->photoGalleryFilePathForPhotoSize(this, size, at).value_or("").c_str());
        };
        loader = GalleryPhoto::initWithThumbnailPath(path(FGalleryPhotoSizeThumbnail), path(FGalleryPhotoSizeFullsize),
                                                     delegate);
    } else {
        // Thrown before the map is written, so an unknown type leaves no entry behind.
        throw std::invalid_argument(
            stringWithFormat("Invalid photo source type: The specified source type of %d is invalid", type));
    }
    // The loader's callbacks find their page by this tag, so it is set before any caller can start
    // a load.
    loader->tag = index;
    m_photoLoaders[galleryLoaderKey(index)] = loader;
    return loader;
}

void PhotoGalleryScreen::preloadThumbnails()
{
    const int count = numberOfPhotos();
    // The photo on screen and the one after it, so that a step forward finds its thumbnail ready.
    // At index 4 of 5 only 4 passes the range check; at -1 only 0 does.
    for (int index : {m_currentIndex, m_currentIndex + 1}) {
        if (index < 0 || index >= count)
            continue;
        auto loader = loaderForIndex(index);
        // This runs on each change of photo, so thumbnails already loaded or on their way are not
        // started again.
        if (loader && !loader->hasThumbLoaded() && !loader->isThumbLoading())
            loader->loadThumbnail();
    }
}

void PhotoGalleryScreen::loadFullsizeImageWithIndex(int index)
{
    if (index < 0 || index >= numberOfPhotos())
        return;
    if (auto loader = loaderForIndex(index))
        loader->loadFullsize();
}

void PhotoGalleryScreen::unloadFullsizeImageWithIndex(int index)
{
    // The current index may be -1, or the pages may already be destroyed, when this is called.
    if (index < 0 || index >= static_cast<int>(m_photoViews.size()))
        return;
    // photoLoader is used and not loaderForIndex, so that no loader is made just to be unloaded.
    auto loader = photoLoader(index);
    if (!loader)
        return;
    loader->unloadFullsize();
    // The page falls back to its thumbnail, so the user still sees the photo when scrolling back
    // to it.
    m_photoViews[index]->setImage(loader->thumbnail());
}

// The page a loader's callback belongs to, or null when the tag has no page; callers must check,
// as a load can end at any time.
GalleryPhotoView* PhotoGalleryScreen::pageOf(const GalleryPhoto* photo) const
{
    if (!photo || photo->tag < 0 || photo->tag >= static_cast<int>(m_photoViews.size()))
        return nullptr;
    return m_photoViews[photo->tag].get();
}

void PhotoGalleryScreen::galleryPhotoWillLoadThumbnailFromUrl(GalleryPhoto* photo)
{
    if (auto* page = pageOf(photo); page && page->activity())
        page->activity()->startAnimating();
}

void PhotoGalleryScreen::galleryPhotoWillLoadThumbnailFromPath(GalleryPhoto* photo)
{
    galleryPhotoWillLoadThumbnailFromUrl(photo);
}

void PhotoGalleryScreen::galleryPhotoDidLoadThumbnail(GalleryPhoto* photo, const std::shared_ptr<UIImage>& image)
{
    auto* page = pageOf(photo);
    if (!page)
        return;
    // The two sizes load independently: a thumbnail that comes late must not replace the sharper
    // picture.
    if (!photo->hasFullsizeLoaded())
        page->setImage(image);
    if (page->activity())
        page->activity()->stopAnimating();
}

void PhotoGalleryScreen::galleryPhotoDidLoadFullsize(GalleryPhoto* photo, const std::shared_ptr<UIImage>& image)
{
    if (photo->tag == m_currentIndex) {
        if (auto* page = pageOf(photo)) {
            page->setImage(image);
            if (page->activity())
                page->activity()->stopAnimating();
        }
    } else {
        photo->unloadFullsize(); // the user has moved on: only the photo on screen keeps its picture
    }
}

void PhotoGalleryScreen::removeImageAtIndex(unsigned index)
{
    const std::string key = galleryLoaderKey(static_cast<int>(index));
    if (auto loader = photoLoader(static_cast<int>(index))) {
        loader->setDelegate({});
        loader->unloadFullsize();
        loader->unloadThumbnail();
        m_photoLoaders.erase(key);
    }
    if (index < m_photoViews.size()) {
        m_photoViews[index]->setPhotoDelegate({});
        m_photoViews[index]->removeFromSuperview();
        m_photoViews.erase(m_photoViews.begin() + index);
    }
    layoutViews();
    updateTitle();
}

void PhotoGalleryScreen::scrollViewDidScroll(UIScrollView* scrollView)
{
    // Offsets set from code (layout, showing a photo) are no scrolling of the user's.
    if (scrollView->isDragging() || scrollView->isDecelerating())
        m_isScrolling = true;
}

void PhotoGalleryScreen::scrollViewDidEndDragging(UIScrollView*, bool willDecelerate)
{
    // A drag that goes on under its own momentum is finished by scrollViewDidEndDecelerating
    // instead, when the offset has come to rest.
    if (!willDecelerate)
        scrollingHasEnded();
}

void PhotoGalleryScreen::scrollViewDidEndDecelerating(UIScrollView*) { scrollingHasEnded(); }

void PhotoGalleryScreen::scrollingHasEnded()
{
    m_isScrolling = false;
    const double width = m_scroller->frame().width();
    // The scroller has no width before layout, and the division below needs one.
    if (width <= 0)
        return;
    const int count = numberOfPhotos();
    // Offset 640 at width 320 gives page 2. A bounce past the left edge, say -20, floors to -1 and
    // is raised to 0. The upper bound is held at 0 or more because std::clamp needs its bounds in
    // order, even with no photos.
    const int newIndex = std::clamp(static_cast<int>(std::floor(m_scroller->contentOffset().x / width)), 0,
                                    std::max(0, count - 1));
    // A drag that falls back to the same page leaves its full-size picture alone.
    if (newIndex == m_currentIndex || count == 0)
        return;
    // These two calls need the photo being left, so they come before m_currentIndex changes; the
    // caption, title and loads after it read the new one.
    leavingPage(m_currentIndex);
    unloadFullsizeImageWithIndex(m_currentIndex);
    m_currentIndex = newIndex;
    updateCaption();
    updateTitle();
    loadFullsizeImageWithIndex(m_currentIndex);
    preloadThumbnails();
    if (!m_isFullscreen)
        enterFullscreen();
}
