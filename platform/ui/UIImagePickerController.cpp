/*
 * Builds a full-screen page with a cancel bar above either a scrolling grid of pictures or one
 * camera still, and hands the picked picture to a delegate. loadView() fills the page for the
 * current source type, so the type, the folder and the still have to be set before the view loads.
 * Both kinds of tap go through actionPick() to pick(), which reports to the delegate and leaves
 * the page open, so closing it is up to the delegate.
 */
#include "platform/ui/UIImagePickerController.h"

#include "platform/foundation/AppFolders.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lumora {
namespace {

constexpr double kPickerBarHeight = 44;
constexpr double kGap = 1;
// Thumb i carries tag 100 + i, which actionPick() turns back into an index: tag 103 is picture 3.
constexpr int kTagOfFirstThumb = 100;

// Holds no value until setPhotoLibraryFolder() is called, which is how photoLibraryFolder() knows
// to use its default.
std::optional<std::filesystem::path>& folderSetting()
{
    static std::optional<std::filesystem::path> folder;
    return folder;
}

std::shared_ptr<UIImage>& cameraStill()
{
    static std::shared_ptr<UIImage> still;
    return still;
}

bool isPicture(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    // Lower-cased so that "A.JPG" passes too. The unsigned char parameter matters because
    // tolower() is undefined for most negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

std::vector<std::filesystem::path> picturesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> pictures;
    std::error_code error;
    // With the error code, a folder that is missing gives an empty loop instead of an exception,
    // and the page then shows its note.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && isPicture(entry.path()))
            pictures.push_back(entry.path());
    // Directory iteration has no set order. The sort compares text, so "10.png" comes before
    // "2.png".
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

std::shared_ptr<UIButton> barButton(const std::string& title, CGRect frame)
{
    auto button = std::make_shared<UIButton>(frame);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    return button;
}

// An empty grid would be a black page: it says why, and where pictures are to be put.
std::shared_ptr<UILabel> noPicturesNote(CGRect gridFrame, const std::filesystem::path& folder)
{
    constexpr double kMargin = 20;
    auto note = std::make_shared<UILabel>(CGRectMake(gridFrame.origin.x + kMargin, gridFrame.origin.y,
                                                     gridFrame.size.width - 2 * kMargin, gridFrame.size.height));
    note->setText("没有照片\n照片取自文件夹：\n" + folder.string());
    note->setNumberOfLines(0);
    note->setTextAlignment(NSTextAlignmentCenter);
    note->setTextColor(UIColor::lightGrayColor());
    note->setFont(UIFont::systemFontOfSize(15));
    return note;
}

} // namespace

void UIImagePickerControllerDelegate::imagePickerControllerDidCancel(UIImagePickerController* picker)
{
    picker->dismissViewControllerAnimated(true);
}

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType type)
{
    return type == UIImagePickerControllerSourceTypePhotoLibrary || cameraStill() != nullptr;
}

std::filesystem::path UIImagePickerController::photoLibraryFolder()
{
    return folderSetting().value_or(AppFolders::home() / "Pictures");
}

void UIImagePickerController::setPhotoLibraryFolder(std::filesystem::path folder) { folderSetting() = std::move(folder); }

void UIImagePickerController::setCameraStill(std::shared_ptr<UIImage> still) { cameraStill() = std::move(still); }

void UIImagePickerController::loadView()
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(screen);
    root->setBackgroundColor(UIColor::blackColor());
    auto bar = std::make_shared<UIView>(CGRectMake(0, 0, screen.size.width, kPickerBarHeight));
    bar->setBackgroundColor(UIColor::darkGrayColor());
    // Leaves 80 points free on each side, which centres the title and keeps it clear of the
    // 64-point cancel button.
    auto title = std::make_shared<UILabel>(CGRectMake(80, 12, screen.size.width - 160, 20));
    title->setText(m_sourceType == UIImagePickerControllerSourceTypeCamera ? "拍照" : "照片");
    title->setTextColor(UIColor::whiteColor());
    title->setTextAlignment(NSTextAlignmentCenter);
    bar->addSubview(title);
    auto cancel = barButton("取消", CGRectMake(screen.size.width - 64, 0, 64, kPickerBarHeight));
    // shared_from_this() needs the controller to be owned by a shared_ptr already; the cast gives
    // the class that actionCancel() belongs to.
    cancel->addTarget(std::static_pointer_cast<UIImagePickerController>(shared_from_this()),
                      &UIImagePickerController::actionCancel, UIControlEventTouchUpInside);
    bar->addSubview(cancel);
    root->addSubview(bar);
    setView(root);
    if (m_sourceType == UIImagePickerControllerSourceTypeCamera)
        buildCameraView(*root);
    else
        buildLibraryGrid(*root);
}

void UIImagePickerController::buildLibraryGrid(UIView& root)
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto grid = std::make_shared<UIScrollView>(
        CGRectMake(0, kPickerBarHeight, screen.size.width, screen.size.height - kPickerBarHeight));
    m_pictures = picturesIn(photoLibraryFolder());
    auto self = std::static_pointer_cast<UIImagePickerController>(shared_from_this());
    for (size_t i = 0; i < m_pictures.size(); ++i) {
        // Cells step by 80 points, a 79-point thumb and a gap of 1: picture 5 is in column 1, row
        // 1, at x = 81, y = 81.
        const double x = kGap + (i % kColumns) * (kThumbSide + kGap);
        const double y = kGap + (i / kColumns) * (kThumbSide + kGap);
        auto thumb = std::make_shared<UIButton>(CGRectMake(x, y, kThumbSide, kThumbSide));
        thumb->setImage(UIImage::imageWithContentsOfFile(m_pictures[i].string()), UIControlStateNormal);
        thumb->setTag(kTagOfFirstThumb + static_cast<int>(i));
        thumb->addTarget(self, &UIImagePickerController::actionPick, UIControlEventTouchUpInside);
        grid->addSubview(thumb);
    }
    // Divided as double so that a part-filled row counts: 5 pictures give ceil(1.25) = 2 rows and
    // a content height of 161.
    const double rows = std::ceil(m_pictures.size() / double(kColumns));
    grid->setContentSize(CGSizeMake(screen.size.width, kGap + rows * (kThumbSide + kGap)));
    root.addSubview(grid);
    if (m_pictures.empty())
        root.addSubview(noPicturesNote(grid->frame(), photoLibraryFolder()));
}

void UIImagePickerController::buildCameraView(UIView& root)
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    // Both bars come off the height: on a screen 480 high the preview runs from 44 to 436 and the
    // shutter from there to 480.
    auto preview = std::make_shared<UIImageView>(
        CGRectMake(0, kPickerBarHeight, screen.size.width, screen.size.height - kPickerBarHeight - kPickerBarHeight));
    preview->setImage(cameraStill());
    root.addSubview(preview);
    auto shutter = barButton("使用照片", CGRectMake(0, screen.size.height - kPickerBarHeight, screen.size.width, kPickerBarHeight));
    shutter->addTarget(std::static_pointer_cast<UIImagePickerController>(shared_from_this()),
                       &UIImagePickerController::actionPick, UIControlEventTouchUpInside);
    root.addSubview(shutter);
}

void UIImagePickerController::actionPick(UIButton* sender)
{
    if (m_sourceType == UIImagePickerControllerSourceTypeCamera) {
        pick(cameraStill());
        return;
    }
    // A tag below 100 would wrap round to a huge index, which the bounds check drops. The picture
    // is read from disk again, so a file deleted since the grid was built gives null and pick()
    // ignores it.
    const size_t index = static_cast<size_t>(sender->tag() - kTagOfFirstThumb);
    if (index < m_pictures.size())
        pick(UIImage::imageWithContentsOfFile(m_pictures[index].string()));
}

void UIImagePickerController::pick(std::shared_ptr<UIImage> image)
{
    // The delegate is held weakly; locking it keeps it alive during the call. A null image or a
    // delegate that is gone means nothing is reported.
    auto delegate = m_delegate.lock();
    if (image && delegate)
        delegate->imagePickerControllerDidFinishPickingMediaWithInfo(this, {std::move(image), nullptr});
}

void UIImagePickerController::actionCancel(UIButton*)
{
    // With a delegate the answer is left to it, so an override of imagePickerControllerDidCancel()
    // has to dismiss the picker itself.
    if (auto delegate = m_delegate.lock())
        delegate->imagePickerControllerDidCancel(this);
    else
        dismissViewControllerAnimated(true);
}

} // namespace lumora
