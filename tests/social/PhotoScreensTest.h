#pragma once
// The albums and galleries on the window of a running application, over the stand-in service's
// photo desk: the demo user's own album and a star's album.
#include "tests/account/ProfileScreensTest.h"

#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/photos/PhotoAlbumSave.h"
#include "social/FGalleryViewController.h"
#include "social/PhotoRowCell.h"
#include "social/PhotosViewController.h"
#include "social/UserPhotosViewController.h"
#include "tools/standin/PhotoDesk.h"

// Stands for the user centre that opened an album: counts what it is told.
class CentreStandIn : public LoginRefresh {
public:
    void userCenterRefresh() override { ++refreshes; }
    int refreshes = 0;
};

class PhotoScreensTest : public ProfileScreensTest {
protected:
    void TearDown() override
    {
        lumora::PhotoAlbumAccess::setDenied(false);
        ProfileScreensTest::TearDown();
    }

    // An album of `photos` photos of `owner`, presented over the drawer, its first page read.
    template <class Album>
    std::shared_ptr<Album> openAlbum(const std::string& owner, int photos, bool other)
    {
        service.photos().setPhotos(owner, photos);
        auto album = std::make_shared<Album>();
        album->setUserID(owner);
        album->setIsOther(other);
        if constexpr (std::is_same_v<Album, PhotosViewController>)
            album->setUserCenterRefresh(centre);
        drawer->presentViewController(album, false);
        advance(0.1); // the list asks for its first page
        EXPECT_TRUE(waitFor([&] { return album->page() > 1 || photos == 0 && callsOf(kListCall) > 0; }));
        settle();
        return album;
    }

    static std::shared_ptr<PhotoRowCell> row(PhotoAlbumScreen& album, int index)
    {
        return std::dynamic_pointer_cast<PhotoRowCell>(
            album.m_tableView->hvCellForRowAtIndexPath(lumora::NSIndexPath::indexPathForRow(index, 0)));
    }

    // Taps the thumbnail of photo `index` and waits for its full picture in the gallery.
    template <class Gallery>
    std::shared_ptr<Gallery> openGallery(PhotoAlbumScreen& album, int index)
    {
        auto cell = row(album, index / PhotoAlbumScreen::kColumns);
        EXPECT_TRUE(cell);
        if (!cell)
            return nullptr;
        cell->slot(index % PhotoAlbumScreen::kColumns)->sendActionsForControlEvents(lumora::UIControlEventTouchUpInside);
        auto gallery = std::dynamic_pointer_cast<Gallery>(album.presentedViewController());
        EXPECT_TRUE(gallery);
        if (gallery)
            EXPECT_TRUE(waitForFullPicture(*gallery));
        return gallery;
    }

    bool waitForFullPicture(PhotoGalleryScreen& gallery)
    {
        return waitFor([&] {
            auto loader = gallery.currentPhoto();
            return loader && loader->hasFullsizeLoaded() &&
                   gallery.photoViews()[gallery.currentIndex()]->imageView()->image() == loader->fullsize();
        });
    }

    // The paths of the image host that were asked for, in order.
    std::vector<std::string> picturesAsked() const
    {
        std::vector<std::string> paths;
        for (const auto& r : service.requests())
            if (r.path.rfind("/img/album/", 0) == 0)
                paths.push_back(r.path.substr(11));
        return paths;
    }

    static constexpr const char* kListCall = "MobileService.PhotoService.getPhotoList";
    std::shared_ptr<CentreStandIn> centre = std::make_shared<CentreStandIn>();
};
