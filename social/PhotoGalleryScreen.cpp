#include "social/PhotoGalleryScreen.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextFormat.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/ViewAnimations.h"
#include "platform/ui/photos/PhotoAlbumSave.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"
#include "shell/ui/LMProgressHUD.h"

#include <cmath>
#include <stdexcept>

using namespace lumora;

namespace {

constexpr UIColor kGalleryCountColour = UIColor::rgb255(93, 119, 32);
constexpr UIColor kGalleryWordColour = UIColor::rgb255(76, 102, 25);
constexpr UIColor kGalleryCommentFill = UIColor::rgb255(170, 207, 83);
constexpr UIColor kGalleryCommentPressedFill = UIColor::rgb255(142, 178, 56);
constexpr double kGalleryCountFont = 14;
constexpr const char* kGalleryDeleteQuestion = "要删除照片吗?";

// The gallery's root view: every change of its frame lays the gallery out again.
class GalleryContainerView : public UIView {
public:
    using UIView::UIView;
    std::function<void()> frameChanged;
    void setFrame(const CGRect& frame) override
    {
        UIView::setFrame(frame);
        if (frameChanged)
            frameChanged();
    }
};

CGSize galleryScreenSize() { return UIScreen::mainScreen().bounds().size; }

std::string galleryLoaderKey(int index) { return std::to_string(index); }

// The frames of the toolbar's controls, for another user's photo or an own one.
struct GalleryToolbarLayout {
    CGRect praise, comment, save, icon, word;
    double wordFont;
    double contentWidth; // C of the centring
    double wordAfterIcon, countAfterIcon;
    double praisedCountX, countX;
};

const GalleryToolbarLayout& galleryToolbarLayout(bool other)
{
    static const GalleryToolbarLayout others{CGRectMake(0, 0, 107, 49), CGRectMake(107, 0, 107, 49),
                                             CGRectMake(214, 0, 106, 49), CGRectMake(0, 17, 17, 15),
                                             CGRectMake(0, 17, 31, 15), 15, 59, 19, 43, 44, 61};
    static const GalleryToolbarLayout own{CGRectMake(0, 0, 80, 49), CGRectMake(80, 0, 80, 49),
                                          CGRectMake(160, 0, 80, 49), CGRectMake(0, 18, 14, 12),
                                          CGRectMake(0, 19, 24, 12), 12, 42, 18, 34, 31, 44};
    return other ? others : own;
}

std::string galleryCountText(int count) { return count >= 1 ? stringWithFormat("（%d）", count) : std::string(); }

} // namespace

PhotoGalleryScreen::~PhotoGalleryScreen()
{
    for (auto& [key, loader] : m_photoLoaders) {
        loader->setDelegate({});
        loader->unloadFullsize();
        loader->unloadThumbnail();
    }
}

std::shared_ptr<PhotoGalleryScreen> PhotoGalleryScreen::self()
{
    return std::static_pointer_cast<PhotoGalleryScreen>(shared_from_this());
}

int PhotoGalleryScreen::numberOfPhotos()
{
    auto source = m_photoSource.lock();
    return source ? std::max(0, source->numberOfPhotosForPhotoGallery(this)) : 0;
}

const nlohmann::json* PhotoGalleryScreen::record(int index) const
{
    if (!m_arrPhotos || index < 0 || index >= static_cast<int>(m_arrPhotos->size()))
        return nullptr;
    const nlohmann::json& entry = (*m_arrPhotos)[index];
    return entry.is_object() ? &entry : nullptr;
}

// --- Views -------------------------------------------------------------------------------------

void PhotoGalleryScreen::loadView()
{
    m_prevStatusStyle = UIApplication::sharedApplication().statusBarStyle();
    auto container = std::make_shared<GalleryContainerView>(UIScreen::mainScreen().bounds());
    container->setBackgroundColor(UIColor::blackColor());
    container->setAutoresizesSubviews(false);
    container->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    std::weak_ptr<UIViewController> weak = weak_from_this();
    container->frameChanged = [weak] {
        if (auto gallery = std::static_pointer_cast<PhotoGalleryScreen>(weak.lock()))
            gallery->layoutViews();
    };
    m_container = container;
    setView(container);
    buildViews();
}

void PhotoGalleryScreen::buildViews()
{
    if (m_innerContainer)
        m_innerContainer->removeFromSuperview();
    const CGSize screen = galleryScreenSize();
    m_innerContainer = std::make_shared<UIView>(CGRectMake(0, 0, screen.width, screen.height));
    m_scroller = std::make_shared<UIScrollView>(CGRectMake(0, 0, screen.width, screen.height));
    m_scroller->setPagingEnabled(true);
    m_scroller->setShowsHorizontalScrollIndicator(false);
    m_scroller->setShowsVerticalScrollIndicator(false);
    m_scroller->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(self()));
    m_innerContainer->addSubview(m_scroller);

    toolBar = std::make_shared<UIView>(CGRectZero);
    toolBar->setBackgroundColor(UIColor::colorWithWhite(0, 0.6));
    m_innerContainer->addSubview(toolBar);
    m_captionContainer = std::make_shared<UIView>(CGRectZero);
    m_captionContainer->setBackgroundColor(UIColor::colorWithWhite(0, 0.35));
    m_captionContainer->setHidden(true);
    m_captionContainer->setUserInteractionEnabled(false);
    toolBar->addSubview(m_captionContainer);

    navView = std::make_shared<UIImageView>(CGRectMake(0, kTitleBarY, screen.width, kTitleBarHeight));
    navView->setUserInteractionEnabled(true);
    if (auto bar = barImage("navtopbg.png"))
        navView->setImage(bar->resizableImageWithCapInsets(UIEdgeInsetsMake(0, 3, 0, 3)));
    titlelabel = std::make_shared<UILabel>(CGRectMake(60, 12, 200, 20));
    titlelabel->setTextColor(UIColor::whiteColor());
    titlelabel->setFont(UIFont::systemFontOfSize(18));
    titlelabel->setBackgroundColor(UIColor::clearColor());
    titlelabel->setTextAlignment(NSTextAlignmentCenter);
    navView->addSubview(titlelabel);
    m_innerContainer->addSubview(navView);
    backBtn.reset();
    moreBtn.reset();
    buildToolbar();
    m_container->addSubview(m_innerContainer);
    reloadGallery();
}

void PhotoGalleryScreen::buildToolbar()
{
    auto gallery = self();
    goodBtn = std::make_shared<UIButton>(CGRectZero);
    goodBtn->addTarget(gallery, &PhotoGalleryScreen::actionGood, UIControlEventTouchUpInside);
    goodBtn->addTarget(gallery, &PhotoGalleryScreen::actionGoodDown, UIControlEventTouchDown | UIControlEventTouchDragInside);
    goodBtn->addTarget(gallery, &PhotoGalleryScreen::actionGoodCancel, UIControlEventTouchDragExit);
    commentBtn = std::make_shared<UIButton>(CGRectZero);
    commentBtn->setBackgroundColor(kGalleryCommentFill);
    commentBtn->addTarget(gallery, &PhotoGalleryScreen::actionComment, UIControlEventTouchUpInside);
    commentBtn->addTarget(gallery, &PhotoGalleryScreen::actionCommentDown,
                          UIControlEventTouchDown | UIControlEventTouchDragInside);
    commentBtn->addTarget(gallery, &PhotoGalleryScreen::actionCommentCancel, UIControlEventTouchDragExit);
    commentIconImg = std::make_shared<UIImageView>(barImage("photos_mycommentbtnn.png"));
    commentLab = std::make_shared<UILabel>(CGRectZero);
    commentLab->setText("评论");
    commentLab->setBackgroundColor(UIColor::clearColor());
    commentLab->setTextColor(kGalleryWordColour);
    commentNumLabel = std::make_shared<UILabel>(CGRectZero);
    pariseNumLabel = std::make_shared<UILabel>(CGRectZero);
    for (auto* label : {commentNumLabel.get(), pariseNumLabel.get()}) {
        label->setFont(UIFont::systemFontOfSize(kGalleryCountFont));
        label->setBackgroundColor(UIColor::clearColor());
        label->setTextColor(kGalleryCountColour);
    }
    saveBtn = std::make_shared<UIButton>(CGRectZero);
    saveBtn->addTarget(gallery, &PhotoGalleryScreen::actionSave, UIControlEventTouchUpInside);
    const bool other = m_isOtherPhoto;
    saveBtn->setImage(barImage(other ? "photos_savebtnn.png" : "photos_mysavebtnn.png"), UIControlStateNormal);
    saveBtn->setImage(barImage(other ? "photos_savebtnp.png" : "photos_mysavebtnp.png"), UIControlStateHighlighted);
    deleteBtn.reset();
    if (!other) {
        deleteBtn = std::make_shared<UIButton>(CGRectZero);
        deleteBtn->setImage(barImage("photos_mydeletebtnn.png"), UIControlStateNormal);
        deleteBtn->setImage(barImage("photos_mydeletebtnp.png"), UIControlStateHighlighted);
        deleteBtn->addTarget(gallery, &PhotoGalleryScreen::actionDelete, UIControlEventTouchUpInside);
    }
}

void PhotoGalleryScreen::layoutViews()
{
    if (!m_container || !m_innerContainer)
        return;
    const CGSize screen = galleryScreenSize();
    const CGRect container = m_container->frame();
    m_innerContainer->setFrame(CGRectMake(0, container.height() - screen.height, container.width(), screen.height));
    m_scroller->setFrame(CGRectMake(0, 0, screen.width, screen.height));
    positionToolbar();
    const int count = numberOfPhotos();
    const CGSize page = m_scroller->frame().size;
    m_scroller->setContentSize({page.width * count, page.height});
    for (size_t i = 0; i < m_photoViews.size(); ++i)
        m_photoViews[i]->setFrame(CGRectMake(page.width * i, 0, page.width, page.height));
    if (m_currentIndex >= 0) {
        const CGPoint target{page.width * m_currentIndex, 0};
        if (m_scroller->contentOffset().x != target.x || m_scroller->contentOffset().y != target.y)
            m_scroller->setContentOffset(target);
    }
}

void PhotoGalleryScreen::positionToolbar()
{
    const CGRect scroller = m_scroller->frame();
    toolBar->setFrame(CGRectMake(0, scroller.height() - kToolbarHeight, scroller.width(), kToolbarHeight));
    updateTitle();
    navView->setFrame(CGRectMake(0, kTitleBarY, galleryScreenSize().width, kTitleBarHeight));
    titlelabel->setFrame(CGRectMake(60, 12, 200, 20));
    if (!backBtn) {
        backBtn = std::make_shared<UIButton>(CGRectMake(9, 0, 37, 44));
        backBtn->setImage(barImage("backbtnn.png"), UIControlStateNormal);
        backBtn->setImage(barImage("backbtnp.png"), UIControlStateHighlighted);
        backBtn->addTarget(self(), &PhotoGalleryScreen::actionback, UIControlEventTouchUpInside);
        navView->addSubview(backBtn);
    }
    placeControls();
    updateTitle();
}

void PhotoGalleryScreen::placeControls()
{
    const GalleryToolbarLayout& layout = galleryToolbarLayout(m_isOtherPhoto);
    if (m_isOtherPhoto && !moreBtn) {
        moreBtn = std::make_shared<UIButton>(CGRectMake(279, 7, 30, 30));
        moreBtn->setImage(barImage("photos_morebtnn.png"), UIControlStateNormal);
        moreBtn->setImage(barImage("photos_morebtnp.png"), UIControlStateHighlighted);
        moreBtn->addTarget(self(), &PhotoGalleryScreen::actionMorebtn, UIControlEventTouchUpInside);
        navView->addSubview(moreBtn);
    }
    goodBtn->setFrame(layout.praise);
    commentBtn->setFrame(layout.comment);
    saveBtn->setFrame(layout.save);
    commentIconImg->setFrame(CGRectMake(commentIconImg->frame().origin.x, layout.icon.origin.y, layout.icon.width(),
                                        layout.icon.height()));
    commentLab->setFrame(CGRectMake(commentLab->frame().origin.x, layout.word.origin.y, layout.word.width(),
                                    layout.word.height()));
    commentLab->setFont(UIFont::systemFontOfSize(layout.wordFont));
    const CGRect count = commentNumLabel->frame();
    commentNumLabel->setFrame(CGRectMake(count.origin.x, 18, count.width(), 14));
    pariseNumLabel->setFrame(CGRectMake(pariseNumLabel->frame().origin.x, 18, 60, 14));
    for (auto* control : {goodBtn.get(), commentBtn.get(), saveBtn.get(), deleteBtn.get()})
        if (control && control->superview() != toolBar.get())
            toolBar->addSubview(control == goodBtn.get() ? goodBtn
                                : control == commentBtn.get() ? commentBtn
                                : control == saveBtn.get()    ? saveBtn
                                                              : deleteBtn);
    if (deleteBtn)
        deleteBtn->setFrame(CGRectMake(240, 0, 80, 49));
    for (auto& part : {std::static_pointer_cast<UIView>(commentIconImg), std::static_pointer_cast<UIView>(commentLab),
                       std::static_pointer_cast<UIView>(commentNumLabel)})
        if (part->superview() != commentBtn.get())
            commentBtn->addSubview(part);
    if (pariseNumLabel->superview() != goodBtn.get())
        goodBtn->addSubview(pariseNumLabel);
}

void PhotoGalleryScreen::updateTitle()
{
    if (titlelabel)
        titlelabel->setText(stringWithFormat("%i/%i", m_currentIndex + 1, numberOfPhotos()));
    updateCounts();
}

void PhotoGalleryScreen::updateCounts()
{
    if (!goodBtn)
        return;
    commentLab->setTextColor(kGalleryWordColour);
    commentBtn->setBackgroundColor(kGalleryCommentFill);
    commentIconImg->setImage(barImage("photos_mycommentbtnn.png"));

    const nlohmann::json* photo = record(m_currentIndex);
    const int praises = photo ? jsonInt(*photo, "praiseCount", 0) : 0;
    const int comments = photo ? jsonInt(*photo, "discussCount", 0) : 0;
    pariseNumLabel->setTextColor(kGalleryCountColour);
    pariseNumLabel->setText(galleryCountText(praises));
    commentNumLabel->setTextColor(kGalleryCountColour);
    commentNumLabel->setText(galleryCountText(comments));

    const GalleryToolbarLayout& layout = galleryToolbarLayout(m_isOtherPhoto);
    const std::string& text = commentNumLabel->text();
    const double w = text.empty() ? 0 : TextLayout::measure(text, {UIFont::systemFontOfSize(kGalleryCountFont)}).width;
    const double v = w > 0 ? w - 10 : 0;
    const double s = std::max(0.0, (layout.contentWidth - v) / 2);
    commentIconImg->setFrame(CGRectMake(s, commentIconImg->frame().origin.y, commentIconImg->frame().width(),
                                        commentIconImg->frame().height()));
    commentLab->setFrame(CGRectMake(s + layout.wordAfterIcon, commentLab->frame().origin.y, commentLab->frame().width(),
                                    commentLab->frame().height()));
    commentNumLabel->setFrame(CGRectMake(s + layout.countAfterIcon, commentNumLabel->frame().origin.y, w, 14));

    const bool praised = photo && jsonInt(*photo, "hasParise", 0) != 0;
    const char* mine = m_isOtherPhoto ? "" : "my";
    if (praised) {
        auto image = barImage(stringWithFormat("photos_%sisgoodbtnn.png", mine));
        goodBtn->setImage(image, UIControlStateNormal);
        goodBtn->setImage(image, UIControlStateHighlighted);
    } else {
        goodBtn->setImage(barImage(stringWithFormat("photos_%sgoodbtnn.png", mine)), UIControlStateNormal);
        goodBtn->setImage(barImage(stringWithFormat("photos_%sgoodbtnp.png", mine)), UIControlStateHighlighted);
    }
    praiseLook(praised);
}

// The praise count beside the hand: white and nearer when pressed or praised.
void PhotoGalleryScreen::praiseLook(bool pressed)
{
    const GalleryToolbarLayout& layout = galleryToolbarLayout(m_isOtherPhoto);
    pariseNumLabel->setFrame(CGRectMake(pressed ? layout.praisedCountX : layout.countX, 18, 60, 14));
    pariseNumLabel->setTextColor(pressed ? UIColor::whiteColor() : kGalleryCountColour);
}

// --- Pages and pictures ------------------------------------------------------------------------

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
    for (int i = 0; i < count; ++i) {
        auto page = GalleryPhotoView::initWithFrame(CGRectZero);
        page->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        page->setAutoresizesSubviews(true);
        page->setPhotoDelegate(std::static_pointer_cast<GalleryPhotoViewDelegate>(gallery));
        m_scroller->addSubview(page);
        m_photoViews.push_back(page);
    }
    preloadThumbnails();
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
    unloadFullsizeImageWithIndex(m_currentIndex);
    m_currentIndex = static_cast<int>(std::min<unsigned>(index, static_cast<unsigned>(count - 1)));
    const double width = m_scroller->frame().width();
    m_scroller->setContentOffset({width * m_currentIndex, 0}, animated);
    m_isScrolling = animated;
    updateTitle();
    if (!animated) {
        preloadThumbnails();
        loadFullsizeImageWithIndex(m_currentIndex);
    } else {
        // The offset is set at once here: the scroll has ended by the next turn.
        std::weak_ptr<UIViewController> weak = weak_from_this();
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
        auto path = [&](int size) {
            return stringWithFormat("%s/%s", bundle.c_str(),
                                    source->photoGalleryFilePathForPhotoSize(this, size, at).value_or("").c_str());
        };
        loader = GalleryPhoto::initWithThumbnailPath(path(FGalleryPhotoSizeThumbnail), path(FGalleryPhotoSizeFullsize),
                                                     delegate);
    } else {
        throw std::invalid_argument(
            stringWithFormat("Invalid photo source type: The specified source type of %d is invalid", type));
    }
    loader->tag = index;
    m_photoLoaders[galleryLoaderKey(index)] = loader;
    return loader;
}

void PhotoGalleryScreen::preloadThumbnails()
{
    const int count = numberOfPhotos();
    for (int index : {m_currentIndex, m_currentIndex + 1}) {
        if (index < 0 || index >= count)
            continue;
        auto loader = loaderForIndex(index);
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
    if (index < 0 || index >= static_cast<int>(m_photoViews.size()))
        return;
    auto loader = photoLoader(index);
    if (!loader)
        return;
    loader->unloadFullsize();
    m_photoViews[index]->setImage(loader->thumbnail());
}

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

void PhotoGalleryScreen::resetImageViewZoomLevels()
{
    for (auto& page : m_photoViews)
        page->resetZoom();
}

// --- Scrolling, taps, bars ---------------------------------------------------------------------

void PhotoGalleryScreen::scrollViewDidScroll(UIScrollView* scrollView)
{
    // Offsets set from code (layout, showing a photo) are no scrolling of the user's.
    if (scrollView->isDragging() || scrollView->isDecelerating())
        m_isScrolling = true;
}

void PhotoGalleryScreen::scrollViewDidEndDragging(UIScrollView*, bool willDecelerate)
{
    if (!willDecelerate)
        scrollingHasEnded();
}

void PhotoGalleryScreen::scrollViewDidEndDecelerating(UIScrollView*) { scrollingHasEnded(); }

void PhotoGalleryScreen::scrollingHasEnded()
{
    m_isScrolling = false;
    const double width = m_scroller->frame().width();
    if (width <= 0)
        return;
    const int count = numberOfPhotos();
    const int newIndex = std::clamp(static_cast<int>(std::floor(m_scroller->contentOffset().x / width)), 0,
                                    std::max(0, count - 1));
    if (newIndex == m_currentIndex || count == 0)
        return;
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

void PhotoGalleryScreen::fadeBars(const char* animationID, double alpha)
{
    ViewAnimations::begin(animationID);
    ViewAnimations::setDuration(kBarFadeSeconds);
    toolBar->setAlpha(alpha);
    navView->setAlpha(alpha);
    m_captionContainer->setAlpha(alpha);
    ViewAnimations::commit();
}

void PhotoGalleryScreen::exitFullscreen()
{
    m_isFullscreen = false;
    UIApplication::sharedApplication().setStatusBarHidden(false, UIStatusBarAnimationFade);
    const CGSize screen = galleryScreenSize();
    view()->setFrame(CGRectMake(0, fullscreenOriginY(), screen.width, screen.height));
    fadeBars("galleryIn", 1);
}

void PhotoGalleryScreen::actionback(UIButton*)
{
    if (m_isScrolling || !m_isActive)
        return;
    if (m_isFullscreen)
        exitFullscreen();
    if (m_currentIndex >= 0 && m_currentIndex < static_cast<int>(m_photoViews.size()))
        m_photoViews[m_currentIndex]->setPhotoDelegate({});
    dismissViewControllerAnimated(false);
}

void PhotoGalleryScreen::viewWillAppear(bool animated)
{
    m_isActive = true;
    layoutViews();
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyleLightContent, animated);
    if (m_currentIndex == -1)
        next();
    else
        gotoImageByIndex(static_cast<unsigned>(m_currentIndex), false);
}

void PhotoGalleryScreen::viewWillDisappear(bool animated)
{
    m_isActive = false;
    UIApplication::sharedApplication().setStatusBarStyle(m_prevStatusStyle, animated);
}

void PhotoGalleryScreen::didReceiveMemoryWarning()
{
    Log::write(memoryWarningText());
    for (auto& [key, loader] : m_photoLoaders) {
        if (loader->tag == m_currentIndex)
            continue;
        loader->unloadFullsize();
        loader->unloadThumbnail();
        if (auto* page = pageOf(loader.get()))
            page->setImage(nullptr);
    }
}

// --- Toolbar actions ---------------------------------------------------------------------------

void PhotoGalleryScreen::showWait()
{
    hud = ProgressHUD::showHUDAddedTo(*view(), true);
    hud->setRemoveFromSuperViewOnHide(true);
}

void PhotoGalleryScreen::hideHud()
{
    if (hud)
        hud->hide(true);
}

void PhotoGalleryScreen::messageShow(const std::string& text)
{
    hideHud();
    hud = LMProgressHUD::showMessage(text, *view(), {});
}

void PhotoGalleryScreen::tellFailure(const Error& error)
{
    messageShow(error.fullDescription());
    Log::write(error.fullDescription());
}

void PhotoGalleryScreen::actionGoodDown(UIButton*) { praiseLook(true); }

void PhotoGalleryScreen::actionGoodCancel(UIButton*)
{
    const nlohmann::json* photo = record(m_currentIndex);
    praiseLook(photo && jsonInt(*photo, "hasParise", 0) != 0);
}

void PhotoGalleryScreen::actionCommentDown(UIButton*)
{
    commentLab->setTextColor(UIColor::whiteColor());
    commentIconImg->setImage(barImage("photos_mycommentbtnp.png"));
    commentBtn->setBackgroundColor(kGalleryCommentPressedFill);
    commentNumLabel->setTextColor(UIColor::whiteColor());
}

void PhotoGalleryScreen::actionCommentCancel(UIButton*)
{
    commentLab->setTextColor(kGalleryWordColour);
    commentBtn->setBackgroundColor(kGalleryCommentFill);
    commentIconImg->setImage(barImage("photos_mycommentbtnn.png"));
    commentNumLabel->setTextColor(kGalleryCountColour);
}

void PhotoGalleryScreen::actionGood(UIButton*)
{
    showWait();
    if (!UserInfo::sharedInstance().isLogin) {
        messageShow("用户未登录");
        NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, shared_from_this());
        updateCounts();
        return;
    }
    const nlohmann::json* photo = record(m_currentIndex);
    if (!photo) {
        hideHud();
        return;
    }
    const std::string photoId = jsonTextOr(*photo, "photoId");
    const std::string owner = jsonTextOr(*photo, "userId");
    const bool praised = jsonInt(*photo, "hasParise", 0) != 0;
    auto gallery = self();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php",
        praised ? HttpRequestMethod::packageCancelPraisePhoto(photoId) : HttpRequestMethod::packagePraisePhoto(photoId),
        [gallery, owner](const std::optional<std::string>&, const std::optional<Error>& error) {
            if (error) {
                gallery->tellFailure(*error);
                gallery->updateCounts();
                return;
            }
            // The new state and count come from the service's list alone.
            gallery->refetchPhotos(owner);
        });
}

void PhotoGalleryScreen::loginReloadData() { actionGood(goodBtn.get()); }

void PhotoGalleryScreen::actionComment(UIButton*)
{
    commentNumLabel->setTextColor(kGalleryCountColour);
    const nlohmann::json* photo = record(m_currentIndex);
    if (!photo)
        return;
    if (auto list = makeCommentList(jsonTextOr(*photo, "photoId")))
        presentViewController(list, false);
}

void PhotoGalleryScreen::refreshPhotoComment()
{
    const nlohmann::json* photo = record(m_currentIndex);
    if (!photo)
        return;
    showWait();
    refetchPhotos(jsonTextOr(*photo, "userId"));
}

void PhotoGalleryScreen::refetchPhotos(const std::string& userId)
{
    const int size = m_arrPhotos ? static_cast<int>(m_arrPhotos->size()) : 0;
    auto gallery = self();
    auto wait = hud;
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetPhotoList(userId, 1, size),
        [gallery, wait](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            if (error) {
                gallery->messageShow(error->fullDescription());
            } else if (auto parsed = jsonParse(reply.value_or("")); parsed && parsed->is_object()) {
                const nlohmann::json* data = jsonObject(*parsed, "data");
                const nlohmann::json* list = data ? jsonArray(*data, "list") : nullptr;
                if (list && gallery->m_arrPhotos) {
                    const size_t pages = gallery->m_photoViews.size();
                    gallery->m_arrPhotos->assign(list->begin(), list->end());
                    if (gallery->m_arrPhotos->size() != pages) {
                        // Photos came or went elsewhere: the pages follow the list.
                        gallery->m_startingIndex = std::min<int>(gallery->m_currentIndex,
                                                                 static_cast<int>(gallery->m_arrPhotos->size()) - 1);
                        gallery->reloadGallery();
                    }
                    gallery->updateCounts();
                }
            }
            // A message shown in the wait's place stays for its time.
            if (wait && wait == gallery->hud)
                gallery->hideHud();
        });
}

void PhotoGalleryScreen::actionMorebtn(UIButton*)
{
    auto sheet = std::make_shared<UIActionSheet>("更多选项", std::static_pointer_cast<UIActionSheetDelegate>(self()),
                                                 "取消", "", std::vector<std::string>{"举报"});
    sheet->showInView(view().get());
}

void PhotoGalleryScreen::actionSheetClickedButtonAtIndex(UIActionSheet* actionSheet, int buttonIndex)
{
    if (buttonIndex == actionSheet->cancelButtonIndex())
        return;
    auto form = makeReportForm();
    if (!form)
        return;
    // The report names the photo it is about.
    if (const nlohmann::json* photo = record(m_currentIndex))
        form->setTarget({ReportTarget::Photo, jsonTextOr(*photo, "photoId")});
    presentViewController(form, true);
}

void PhotoGalleryScreen::actionSave(UIButton*)
{
    showWait();
    auto loader = currentPhoto();
    auto gallery = self();
    // Before the full-size picture has arrived, the thumbnail shown is what there is to save.
    auto picture = loader ? loader->fullsize() : nullptr;
    if (!picture && loader)
        picture = loader->thumbnail();
    UIImageWriteToSavedPhotosAlbum(picture,
                                   [gallery](const std::shared_ptr<UIImage>&, const std::optional<Error>& error) {
                                       gallery->imageDidFinishSavingWithError(error);
                                   });
}

void PhotoGalleryScreen::imageDidFinishSavingWithError(const std::optional<Error>& error)
{
    hideHud();
    if (error && error->domain == kAssetsLibraryErrorDomain && error->code == kAssetsLibraryAccessUserDeniedError) {
        auto alert = std::make_shared<UIAlertView>("提示", "要想保存图片，请在[隐私]-[照片]中为哈凡音乐秀开启权限",
                                                   std::static_pointer_cast<UIAlertViewDelegate>(self()), "确定");
        alert->setTag(kSavePermissionAlertTag);
        alert->show();
    } else if (error) {
        messageShow("保存图片失败");
    } else {
        messageShow("保存图片成功");
    }
}

void PhotoGalleryScreen::actionDelete(UIButton*)
{
    auto alert = std::make_shared<UIAlertView>("", kGalleryDeleteQuestion,
                                               std::static_pointer_cast<UIAlertViewDelegate>(self()), "确定",
                                               std::vector<std::string>{"取消"});
    alert->show();
}

void PhotoGalleryScreen::alertViewClickedButtonAtIndex(UIAlertView* alertView, int buttonIndex)
{
    if (alertView->tag() == kSavePermissionAlertTag || buttonIndex != 0)
        return;
    deletePhotoAt(m_currentIndex);
}

void PhotoGalleryScreen::deletePhotoAt(int index)
{
    const nlohmann::json* photo = record(index);
    if (!photo)
        return;
    showWait();
    const std::string photoId = jsonTextOr(*photo, "photoId");
    auto gallery = self();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageDeletePhoto(photoId),
        [gallery, photoId](const std::optional<std::string>&, const std::optional<Error>& error) {
            if (error) {
                gallery->hideHud();
                gallery->tellFailure(*error);
                return;
            }
            // The list may have been read again meanwhile: the photo is found by its id.
            int at = -1;
            for (size_t i = 0; gallery->m_arrPhotos && i < gallery->m_arrPhotos->size(); ++i)
                if (const auto* r = gallery->record(static_cast<int>(i)); r && jsonTextOr(*r, "photoId") == photoId)
                    at = static_cast<int>(i);
            gallery->deleteAnswered(at, std::nullopt);
        });
}

void PhotoGalleryScreen::deleteAnswered(int index, const std::optional<Error>&)
{
    if (index < 0) {
        hideHud();
        return;
    }
    removeImageAtIndex(static_cast<unsigned>(index));
    m_arrPhotos->erase(m_arrPhotos->begin() + index);
    photoDeleted();
    const int left = static_cast<int>(m_arrPhotos->size());
    if (left == 0) {
        hideHud();
        actionback(nullptr);
        return;
    }
    const int newIndex = index < left ? index : index - 1;
    m_currentIndex = newIndex;
    m_startingIndex = newIndex;
    buildViews(); // reloads the pages at the new index
    layoutViews();
    hideHud();
}
