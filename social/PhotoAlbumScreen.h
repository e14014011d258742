#pragma once
#include "platform/foundation/Error.h"
#include "shell/ui/UniversalListViewController.h"
#include "social/FGalleryViewControllerDelegate.h"
#include "social/PhotoGalleryScreen.h"

#include <memory>
#include <optional>
#include <string>

class PhotoRowCell;

// What the two album screens share: one user's photos as a grid of thumbnails, three a row,
// read page by page, a tap on a thumbnail opening a gallery at that photo over the same list.
// Replies that arrive after a newer first page was asked are dropped.
class PhotoAlbumScreen : public UniversalListViewController, public FGalleryViewControllerDelegate {
public:
    static constexpr int kColumns = 3;
    static constexpr lumora::CGFloat kRowHeight = 84;
    static constexpr const char* kCellIdentifier = "mark";

    // Records a page asks for: 18 on a 4-inch screen, else 15.
    static int pageSizeFor(bool fourInchScreen) { return fourInchScreen ? 18 : 15; }
    static int pageSize();

    void setUserID(const std::string& userId) { m_userID = userId; }
    const std::string& userID() const { return m_userID; }
    void setIsOther(bool other) { m_isOther = other; }
    bool isOther() const { return m_isOther; }
    // The next page asked.
    int page() const { return paging.page(); }
    // The list in the service's order; the gallery opened holds this same list.
    const std::shared_ptr<PhotoRecords>& arrPhotos() const { return m_arrPhotos; }

    void viewDidLoad() override;
    void actionBack(lumora::UIButton* sender) override;
    void startAsyncRequestData(bool fresh) override;
    // Opens the gallery at the photo of the tapped thumbnail; a hidden slot does nothing.
    void actionPhoto(lumora::UIButton* sender);

    int hvTableViewNumberOfRowsInSection(lumora::UITableView*, int) override;
    std::optional<lumora::CGFloat> hvTableViewHeightForRowAtIndexPath(lumora::UITableView*,
                                                                      const lumora::NSIndexPath&) override
    {
        return kRowHeight;
    }
    std::shared_ptr<lumora::UITableViewCell> hvTableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                              const lumora::NSIndexPath& indexPath) override;

    int numberOfPhotosForPhotoGallery(PhotoGalleryScreen*) override;
    int photoGallerySourceTypeForPhotoAtIndex(PhotoGalleryScreen*, unsigned) override
    {
        return FGalleryPhotoSourceTypeNetwork;
    }
    std::optional<std::string> photoGalleryCaptionForPhotoAtIndex(PhotoGalleryScreen*, unsigned index) override;

protected:
    // A fresh page without records leaves the list as it was (another user's album).
    virtual bool keepsListOnEmptyFreshPage() const = 0;
    virtual std::shared_ptr<PhotoRowCell> makeCell() const = 0;
    virtual std::shared_ptr<PhotoGalleryScreen> makeGallery() = 0;
    // The record's field, if it is a text.
    std::optional<std::string> recordText(unsigned index, const char* key) const;

private:
    void pageArrived(const ListPaging::Request& request, const std::optional<std::string>& reply,
                     const std::optional<lumora::Error>& error);
    void tell(const std::string& text);

    std::string m_userID;
    bool m_isOther = false;
    std::shared_ptr<PhotoRecords> m_arrPhotos = std::make_shared<PhotoRecords>();
};
