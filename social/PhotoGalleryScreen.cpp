/*
 * Builds the gallery's view tree, lays it out and keeps its title, counts and buttons in step with
 * the photo on screen. loadView makes the container, and buildViews fills it and ends with
 * reloadGallery, which makes the pages. layoutViews runs again whenever the container's frame is
 * set or the screen appears, so everything it calls must bear repetition. m_currentIndex is the
 * shared state: updateTitle and updateCounts read it, and -1 means no photo. The number of photos
 * comes from the photo source, while praise and comment counts come from the records in
 * m_arrPhotos.
 */
#include "social/PhotoGalleryScreen.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/TextFormat.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIScreen.h"
#include "service/JsonRead.h"
#include "social/PhotoGalleryLook.h"

using namespace lumora;
using namespace PhotoGalleryLook;

namespace {

// The gallery's root view: every change of its frame lays the gallery out again.
class GalleryContainerView : public UIView {
public:
    using UIView::UIView;
    std::function<void()> frameChanged;
    void setFrame(const CGRect& frame) override
    {
        // The base sets the frame first, since layoutViews reads it back from the container.
        UIView::setFrame(frame);
        if (frameChanged)
            frameChanged();
    }
};

// The frames of the toolbar's controls, for another user's photo or an own one.
struct GalleryToolbarLayout {
    // Praise, comment and save are frames in the toolbar; icon and word lie inside the comment
    // button. Their x of 0 is a filler, as updateCounts works out the real one.
    CGRect praise, comment, save, icon, word;
    double wordFont;
    double contentWidth; // C of the centring
    // Distances from the icon's left edge to the word's and the count's, so that the three move as
    // one group.
    double wordAfterIcon, countAfterIcon;
    // Left edge of the praise count inside its button, when praised or pressed and when not.
    double praisedCountX, countX;
};

// The frames for another user's photo fill 320 points with three buttons, 107 + 107 + 106. An own
// photo has four of 80, the fourth being the delete button that placeControls puts at 240.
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

// A count of 0 or less gives no text at all; 3 gives "（3）". updateCounts takes the empty text as a
// width of 0.
std::string galleryCountText(int count) { return count >= 1 ? stringWithFormat("（%d）", count) : std::string(); }

} // namespace

PhotoGalleryScreen::~PhotoGalleryScreen()
{
    // Loaders are cut off from the gallery before it goes, in case a load is still running.
    // Nothing called from here may use self(): shared_from_this throws once the last owner is
    // gone.
    for (auto& [key, loader] : m_photoLoaders) {
        loader->setDelegate({});
        loader->unloadFullsize();
        loader->unloadThumbnail();
    }
}

std::shared_ptr<PhotoGalleryScreen> PhotoGalleryScreen::self()
{
    // Works only while a shared_ptr owns the gallery, so it cannot be used in a constructor.
    return std::static_pointer_cast<PhotoGalleryScreen>(shared_from_this());
}

int PhotoGalleryScreen::numberOfPhotos()
{
    auto source = m_photoSource.lock();
    // The source is held weakly: once it is gone the gallery counts as empty. A negative answer is
    // also taken as 0, so callers can use the count as a size.
    return source ? std::max(0, source->numberOfPhotosForPhotoGallery(this)) : 0;
}

// Points into the shared list, so the result must be used before the list changes and not be
// stored. Null for index -1, for a missing list and for an entry that is not an object.
const nlohmann::json* PhotoGalleryScreen::record(int index) const
{
    if (!m_arrPhotos || index < 0 || index >= static_cast<int>(m_arrPhotos->size()))
        return nullptr;
    const nlohmann::json& entry = (*m_arrPhotos)[index];
    return entry.is_object() ? &entry : nullptr;
}

void PhotoGalleryScreen::loadView()
{
    // Kept before viewWillAppear switches to light content, so that viewWillDisappear can put the
    // earlier style back.
    m_prevStatusStyle = UIApplication::sharedApplication().statusBarStyle();
    auto container = std::make_shared<GalleryContainerView>(UIScreen::mainScreen().bounds());
    container->setBackgroundColor(UIColor::blackColor());
    // layoutViews sets the frames itself; automatic resizing would shift them a second time.
    container->setAutoresizesSubviews(false);
    container->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    std::weak_ptr<UIViewController> weak = weak_from_this();
    // The gallery owns the container, so a strong pointer in this callback would form a cycle and
    // neither would be freed.
    container->frameChanged = [weak] {
        if (auto gallery = std::static_pointer_cast<PhotoGalleryScreen>(weak.lock()))
            gallery->layoutViews();
    };
    m_container = container;
    // A frame set from here on already reaches layoutViews, which returns at once until buildViews
    // has made the inner container.
    setView(container);
    buildViews();
}

void PhotoGalleryScreen::buildViews()
{
    // On a repeated build the old tree is taken out first, or two sets of views would lie on top
    // of each other.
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
    // The caption's background lies in the toolbar with the buttons and must not take their
    // touches.
    m_captionContainer->setUserInteractionEnabled(false);
    toolBar->addSubview(m_captionContainer);

    navView = std::make_shared<UIImageView>(CGRectMake(0, kTitleBarY, screen.width, kTitleBarHeight));
    // Image views ignore touches by default in UIKit, and the back and more buttons sit inside
    // this one.
    navView->setUserInteractionEnabled(true);
    // The outer 3 points at the left and right keep their shape; only the middle stretches to the
    // screen's width.
    if (auto bar = barImage("navtopbg.png"))
        navView->setImage(bar->resizableImageWithCapInsets(UIEdgeInsetsMake(0, 3, 0, 3)));
    titlelabel = std::make_shared<UILabel>(CGRectMake(60, 12, 200, 20));
    titlelabel->setTextColor(UIColor::whiteColor());
    titlelabel->setFont(UIFont::systemFontOfSize(18));
    titlelabel->setBackgroundColor(UIColor::clearColor());
    titlelabel->setTextAlignment(NSTextAlignmentCenter);
    navView->addSubview(titlelabel);
    m_innerContainer->addSubview(navView);
    // The old buttons belong to the former title bar. With the pointers empty, positionToolbar and
    // placeControls make new ones in this bar.
    backBtn.reset();
    moreBtn.reset();
    // Must come before reloadGallery, which lays the views out and so uses the toolbar's buttons
    // and labels without checking them.
    buildToolbar();
    m_container->addSubview(m_innerContainer);
    reloadGallery();
}

void PhotoGalleryScreen::buildToolbar()
{
    auto gallery = self();
    goodBtn = std::make_shared<UIButton>(CGRectZero);
    goodBtn->addTarget(gallery, &PhotoGalleryScreen::actionGood, UIControlEventTouchUpInside);
    // Dragging inside counts as pressing too, so a finger that slid off and came back shows the
    // pressed look again; leaving the button cancels it.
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
    // Both counts share one font, the same that updateCounts measures the comment count with; a
    // change here alone would put the centring off.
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
    // Only an own photo can be deleted. A null deleteBtn is how placeControls knows that there is
    // none.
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
    // Aligns the inner view with the container's bottom edge at full screen height. A container of
    // 548 on a screen of 568 gives y = -20, so the photos reach up under the status bar.
    m_innerContainer->setFrame(CGRectMake(0, container.height() - screen.height, container.width(), screen.height));
    m_scroller->setFrame(CGRectMake(0, 0, screen.width, screen.height));
    positionToolbar();
    const int count = numberOfPhotos();
    const CGSize page = m_scroller->frame().size;
    // Five photos at a width of 320 make 1600 points to scroll through.
    m_scroller->setContentSize({page.width * count, page.height});
    for (size_t i = 0; i < m_photoViews.size(); ++i)
        m_photoViews[i]->setFrame(CGRectMake(page.width * i, 0, page.width, page.height));
    if (m_currentIndex >= 0) {
        // Brings the current photo back into view after the page width changed. The offset is set
        // only if it differs, so a layout that changes nothing does not move the scroller. At -1
        // it is left alone.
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
    // Layout runs many times, but the button is made and added once for each title bar.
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
    // Another user's photo gets this button in the title bar, made once like the back button.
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
    // Only y and size are set here. The x of the icon, word and counts is kept, because
    // updateCounts works it out from the width of the count's text.
    commentIconImg->setFrame(CGRectMake(commentIconImg->frame().origin.x, layout.icon.origin.y, layout.icon.width(),
                                        layout.icon.height()));
    commentLab->setFrame(CGRectMake(commentLab->frame().origin.x, layout.word.origin.y, layout.word.width(),
                                    layout.word.height()));
    commentLab->setFont(UIFont::systemFontOfSize(layout.wordFont));
    const CGRect count = commentNumLabel->frame();
    commentNumLabel->setFrame(CGRectMake(count.origin.x, 18, count.width(), 14));
    pariseNumLabel->setFrame(CGRectMake(pariseNumLabel->frame().origin.x, 18, 60, 14));
    // Controls already in the toolbar are skipped, so repeated layouts add nothing twice, and a
    // null delete button is passed over. The chain of conditions finds the shared pointer that
    // belongs to the raw one, as addSubview is given the former.
    for (auto* control : {goodBtn.get(), commentBtn.get(), saveBtn.get(), deleteBtn.get()})
        if (control && control->superview() != toolBar.get())
            toolBar->addSubview(control == goodBtn.get() ? goodBtn
                                : control == commentBtn.get() ? commentBtn
                                : control == saveBtn.get()    ? saveBtn
                                                              : deleteBtn);
    if (deleteBtn)
        deleteBtn->setFrame(CGRectMake(240, 0, 80, 49));
    // The icon, word and count are placed in the comment button's own coordinates and move with
    // it.
    for (auto& part : {std::static_pointer_cast<UIView>(commentIconImg), std::static_pointer_cast<UIView>(commentLab),
                       std::static_pointer_cast<UIView>(commentNumLabel)})
        if (part->superview() != commentBtn.get())
            commentBtn->addSubview(part);
    if (pariseNumLabel->superview() != goodBtn.get())
        goodBtn->addSubview(pariseNumLabel);
}

void PhotoGalleryScreen::updateTitle()
{
    // Shown counting from one: index 0 of 5 reads "1/5", and -1 reads "0/5".
    if (titlelabel)
        titlelabel->setText(stringWithFormat("%i/%i", m_currentIndex + 1, numberOfPhotos()));
    updateCounts();
}

void PhotoGalleryScreen::updateCounts()
{
    // The title can be updated before the toolbar exists. The other controls used below are made
    // together with goodBtn, so this one check covers them.
    if (!goodBtn)
        return;
    // The comment button returns to its unpressed look whenever the photo or its counts change.
    commentLab->setTextColor(kGalleryWordColour);
    commentBtn->setBackgroundColor(kGalleryCommentFill);
    commentIconImg->setImage(barImage("photos_mycommentbtnn.png"));

    // Without a record both counts are 0, so no numbers are shown and the photo counts as not
    // praised.
    const nlohmann::json* photo = record(m_currentIndex);
    const int praises = photo ? jsonInt(*photo, "praiseCount", 0) : 0;
    const int comments = photo ? jsonInt(*photo, "discussCount", 0) : 0;
    pariseNumLabel->setTextColor(kGalleryCountColour);
    pariseNumLabel->setText(galleryCountText(praises));
    commentNumLabel->setTextColor(kGalleryCountColour);
    commentNumLabel->setText(galleryCountText(comments));

    const GalleryToolbarLayout& layout = galleryToolbarLayout(m_isOtherPhoto);
    const std::string& text = commentNumLabel->text();
    // Centres icon, word and count as one group. For another user's photo and a text 40 wide, v is
    // 30 and s is (59 - 30) / 2 = 14.5, which puts the icon at 14.5, the word at 33.5 and the
    // count at 57.5. Without a count s is 29.5. A very wide count would make s negative, so it
    // stops at 0.
    const double w = text.empty() ? 0 : TextLayout::measure(text, {UIFont::systemFontOfSize(kGalleryCountFont)}).width;
    const double v = w > 0 ? w - 10 : 0;
    const double s = std::max(0.0, (layout.contentWidth - v) / 2);
    commentIconImg->setFrame(CGRectMake(s, commentIconImg->frame().origin.y, commentIconImg->frame().width(),
                                        commentIconImg->frame().height()));
    commentLab->setFrame(CGRectMake(s + layout.wordAfterIcon, commentLab->frame().origin.y, commentLab->frame().width(),
                                    commentLab->frame().height()));
    commentNumLabel->setFrame(CGRectMake(s + layout.countAfterIcon, commentNumLabel->frame().origin.y, w, 14));

    const bool praised = photo && jsonInt(*photo, "hasParise", 0) != 0;
    // Part of the image names: an own photo uses "photos_mygoodbtnn.png", another user's
    // "photos_goodbtnn.png".
    const char* mine = m_isOtherPhoto ? "" : "my";
    // A praised photo shows the same picture in both states, so pressing the button does not
    // change it.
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
void PhotoGalleryScreen::actionback(UIButton*)
{
    // No closing in the middle of a scroll. m_isActive turns false as the screen starts to
    // disappear, so a second tap does not dismiss it twice.
    if (m_isScrolling || !m_isActive)
        return;
    if (m_isFullscreen)
        exitFullscreen();
    // The page on screen is cut off from the gallery before it closes, so that it sends no more
    // touches to it.
    if (m_currentIndex >= 0 && m_currentIndex < static_cast<int>(m_photoViews.size()))
        m_photoViews[m_currentIndex]->setPhotoDelegate({});
    dismissViewControllerAnimated(false);
}

void PhotoGalleryScreen::viewWillAppear(bool animated)
{
    m_isActive = true;
    // The layout comes first because gotoImageByIndex works out its offset from the scroller's
    // width.
    layoutViews();
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyleLightContent, animated);
    // The gallery may appear with no photo chosen; next() then goes to the first. Otherwise the
    // current photo is shown again, which also reloads its full-size picture.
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
    // Frees the pictures of all photos but the one on screen. The loaders stay in the map, so a
    // photo is loaded again through the same loader when the user comes to it.
    for (auto& [key, loader] : m_photoLoaders) {
        if (loader->tag == m_currentIndex)
            continue;
        loader->unloadFullsize();
        loader->unloadThumbnail();
        // The page holds its picture too, so it must let go of it for the memory to be freed.
        if (auto* page = pageOf(loader.get()))
            page->setImage(nullptr);
    }
}
