#include "account/UserCenterViewController.h"

#include "account/ModifyInfoViewController.h"
#include "recharge/LMPayByAllViewController.h"
#include "social/PhotosViewController.h"
#include "shell/ui/BundleImage.h"
#include "tests/account/ProfileScreensTest.h"

#include "platform/foundation/AppFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace lumora;

// Counts the reloads that a closing centre asks of the list it was opened from.
class FollowsList : public LoginRefresh {
public:
    void followReloadData() override { ++reloads; }
    int reloads = 0;
};

class UserCenterViewControllerTest : public ProfileScreensTest {
protected:
    // The own centre, as the left menu shows it.
    std::shared_ptr<UserCenterViewController> ownCentre()
    {
        // The cast gives null if the key yields another class, so the key must stay the one this
        // screen is registered under.
        auto centre = std::dynamic_pointer_cast<UserCenterViewController>(app->showViewController("userCenterViewController"));
        drawer->setCenterViewController(centre);
        // Called for its effect: the labels and buttons that the tests read belong to the loaded
        // view.
        centre->view();
        return centre;
    }
    // Another user's centre, presented from the follows list.
    std::shared_ptr<UserCenterViewController> otherCentre(const std::string& userId)
    {
        // The ID, the mode and the delegate are set before presenting, so that they are in place
        // when the view loads and asks for the profile.
        auto centre = std::make_shared<UserCenterViewController>();
        centre->setID(userId);
        centre->setIsOther(true);
        centre->isFromFollow = true;
        centre->setFollowReloadDelegate(follows);
        drawer->presentViewController(centre, false);
        // The name arrives with the service's reply. EXPECT is used because ASSERT returns nothing
        // and so cannot stand in a function that returns a value.
        EXPECT_TRUE(waitFor([&] { return !centre->userName->text().empty(); }));
        return centre;
    }
    // Toggles the follow state and waits for the reply. A failed ASSERT leaves only this helper,
    // and the calling test goes on.
    void follow(UserCenterViewController& centre)
    {
        // Read before the tap, because the wait is for a change and not for a given state. That
        // lets a second call undo the first.
        const bool before = centre.isFollow();
        centre.actionEdit(centre.editOrfollow.get());
        ASSERT_TRUE(waitFor([&] { return centre.isFollow() != before; }));
    }

    std::shared_ptr<FollowsList> follows = std::make_shared<FollowsList>();
};

TEST_F(UserCenterViewControllerTest, TheOwnModeShowsTheCurrentUser)
{
    service.seedDemoData(); // three messages on the demo user's board, twelve fans and twelve follows
    logIn();
    auto centre = ownCentre();
    EXPECT_EQ(centre->userName->text(), "晚风听歌");
    EXPECT_EQ(centre->userID->text(), kDemoUser);
    EXPECT_EQ(centre->mycoinnum->text(), "1280.00"); // the stand-in keeps whole coins
    EXPECT_EQ(centre->roomCaption->text(), "星币");
    EXPECT_FALSE(centre->intoShowRoom->isUserInteractionEnabled()) << "the coin row opens nothing; its button tops up";
    EXPECT_EQ(centre->myfansnum->text(), "12");
    EXPECT_EQ(centre->myattentionnum->text(), "12");
    EXPECT_EQ(centre->mymessagenum->text(), "3");
    // The level bar is the background's width times the progress, a fraction of the way to the
    // next level.
    EXPECT_DOUBLE_EQ(centre->richeslevel->frame().size.width,
                     centre->richeslevelbg->frame().size.width * UserInfo::sharedInstance().richProgress());
    ASSERT_TRUE(waitForCall("MobileService.PhotoService.getPhotoList"));
    // The paging numbers travel as strings, and in a JSON comparison "3" is not equal to 3. Three
    // photos match the three slots of the photo group.
    EXPECT_EQ(argsOf("MobileService.PhotoService.getPhotoList").at(0),
              (nlohmann::json{{"userId", kDemoUser}, {"page", "1"}, {"pageSize", "3"}}));
    keepRender(*centre->view(), "user-centre-own.png");
}

TEST_F(UserCenterViewControllerTest, TheLastLevelsShowNoNextIcon)
{
    logIn();
    auto centre = ownCentre();
    // The next icon ends at rich level 32 and star level 35: 31 and 34 still show one, 32 and 35
    // do not. Level 40 lies past both ends and must still show a current icon, as must level 0.
    struct Case {
        int rich, star;
        bool nextRich, nextStar;
    } cases[] = {{31, 34, true, true}, {32, 35, false, false}, {40, 40, false, false}, {0, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rich);
        // Both levels go into the shared UserInfo before setUserInfo, which redraws the icons from
        // it.
        UserInfo::sharedInstance().richLevel = c.rich;
        UserInfo::sharedInstance().starLevel = c.star;
        centre->setUserInfo();
        EXPECT_TRUE(centre->currentrichesimg->image());
        EXPECT_EQ(centre->nextrichesimg->image() != nullptr, c.nextRich);
        EXPECT_EQ(centre->nextstarimg->image() != nullptr, c.nextStar);
    }
}

// A bundle holding only the default photo (another picture under its name), so that the
// slots are known to show that very picture, whatever the shipped bundle holds.
class DefaultPhotoBundle {
public:
    // The shipped folder is remembered before the switch, as both the copy below and the
    // destructor need it.
    DefaultPhotoBundle() : m_shipped(AppFolders::bundle())
    {
        const auto folder = AppFolders::home() / "default-photo-bundle";
        std::filesystem::create_directories(folder);
        // Overwriting matters when the folder still holds the picture from an earlier use: without
        // it copy_file treats an existing target as an error.
        std::filesystem::copy_file(m_shipped / "photos_defaultphoto@2x.png", folder / "myinfo_defaultphoto@2x.png",
                                   std::filesystem::copy_options::overwrite_existing);
        AppFolders::setBundle(folder);
        // Images are cached by name, so a picture loaded from the previous bundle would otherwise
        // be returned for the same name.
        UIImage::clearCache();
    }
    // Puts the shipped bundle back even when an ASSERT ends the test early, and empties the cache
    // again so that the copied picture does not linger under its name.
    ~DefaultPhotoBundle()
    {
        AppFolders::setBundle(m_shipped);
        UIImage::clearCache();
    }

private:
    std::filesystem::path m_shipped;
};

TEST_F(UserCenterViewControllerTest, PhotoSlotsWithoutAPhotoKeepTheDefaultPicture)
{
    // Declared before the centre, so the view loads its pictures from this bundle and the bundle
    // outlasts the screen.
    DefaultPhotoBundle bundle;
    auto centre = std::make_shared<UserCenterViewController>();
    centre->view();
    // The checks below compare image objects, not pixels. They rely on the cache giving the screen
    // and the test the same object for this name.
    const auto defaultPhoto = UIImage::imageNamed("myinfo_defaultphoto.png");
    ASSERT_TRUE(defaultPhoto);
    // One centre takes all the counts in turn. With 1 photo, slot 0 must get a downloaded picture
    // while slots 1 and 2 keep the default.
    for (size_t photos : {0u, 1u, 3u}) {
        SCOPED_TRACE(photos);
        std::vector<std::string> thumbs;
        for (size_t i = 0; i < photos; ++i)
            thumbs.push_back(service.imageHost() + "thumb" + std::to_string(i) + ".png");
        centre->cutPhoto(thumbs);
        for (int slot = 0; slot < 3; ++slot) {
            // The slots are found by tag: 500, 501 and 502 from left to right in the list of
            // thumbs.
            auto view = centre->photoGroup->viewWithTag(500 + slot);
            auto image = std::dynamic_pointer_cast<UIImageView>(view);
            ASSERT_TRUE(image);
            if (size_t(slot) < photos)
                EXPECT_TRUE(waitFor([&] { return image->image() && image->image() != defaultPhoto; })) << slot;
            else
                EXPECT_EQ(image->image(), defaultPhoto) << slot;
        }
    }
}

TEST_F(UserCenterViewControllerTest, AFollowChangeReloadsTheFollowsListOnlyWhenItStands)
{
    logIn();
    auto own = ownCentre();
    // One tap leaves the state changed when the screen closes, so the list reloads once. Two taps
    // bring it back to where it began, so nothing is reloaded.
    struct Case {
        int taps;
        int reloads;
    } cases[] = {{1, 1}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        // The same list serves both cases, so its count starts again here.
        follows->reloads = 0;
        auto centre = otherCentre(kLiveStar);
        for (int i = 0; i < c.taps; ++i)
            follow(*centre);
        // The own centre lies under the presented one and was not touched itself, yet its label
        // must keep up with the shared count after the taps.
        EXPECT_EQ(own->myattentionnum->text(), std::to_string(UserInfo::sharedInstance().followCount));
        centre->leftDrawerButtonPress(nullptr);
        advance(0.1);
        EXPECT_EQ(follows->reloads, c.reloads);
        EXPECT_EQ(drawer->presentedViewController(), nullptr);
    }
}

TEST_F(UserCenterViewControllerTest, TheFansCountFollowsTheShownText)
{
    logIn();
    // The new fans count is worked out from the label's text. "很多" is no number and counts as 0,
    // so one follow makes it "1". The reply must be set before the centre loads.
    service.setReply("MobileService.UserService.getUserTotalInfo",
                     {{"status", 1}, {"data", {{"userId", kLiveStar}, {"nickName", "小鹿唱歌"}, {"fansCount", "很多"}}}});
    auto centre = otherCentre(kLiveStar);
    follow(*centre);
    EXPECT_EQ(centre->myfansnum->text(), "1");
}

TEST_F(UserCenterViewControllerTest, TheOtherModeShowsAnotherUserWithoutOwnControls)
{
    logIn();
    auto centre = otherCentre(kLiveStar);
    EXPECT_EQ(centre->userName->text(), "小鹿唱歌");
    // In this mode the coin label carries the live status instead of a balance.
    EXPECT_EQ(centre->mycoinnum->text(), "正在直播");
    EXPECT_TRUE(centre->topupbtn->isHidden());
    EXPECT_FALSE(centre->fansbtn->isUserInteractionEnabled());
    EXPECT_FALSE(centre->followbtn->isUserInteractionEnabled());
    // The no-photo picture stands in until the portrait has been downloaded.
    EXPECT_TRUE(waitFor([&] { return centre->headimage->image() != BundleImage::named(ProfilePage::kNoPhotoImage); }));
    keepRender(*centre->view(), "user-centre-other.png");
}

TEST_F(UserCenterViewControllerTest, TheOwnCentreOpensTheRechargeHubAndTheOwnAlbum)
{
    logIn();
    auto centre = ownCentre();
    centre->actionTopUp(centre->topupbtn.get());
    advance(1);
    auto hub = std::dynamic_pointer_cast<LMPayByAllViewController>(centre->presentedViewController());
    ASSERT_TRUE(hub);
    EXPECT_TRUE(hub->isBack());
    EXPECT_TRUE(hub->isRemoveFromSuperview);
    keepScreenRender("user-centre-recharge-hub.png");
    // The hub has to be gone first, or presentedViewController would still be the hub and the cast
    // to the album would give null.
    centre->dismissViewControllerAnimated(false);
    advance(1);

    centre->actionPhotos(centre->showphotobtn.get());
    advance(1);
    auto album = std::dynamic_pointer_cast<PhotosViewController>(centre->presentedViewController());
    ASSERT_TRUE(album);
    EXPECT_EQ(album->userID(), kDemoUser);
    EXPECT_FALSE(album->isOther());
    keepScreenRender("user-centre-own-album.png");
}

TEST_F(UserCenterViewControllerTest, TheEditButtonSlidesTheProfileEditorInWithoutTheDrawersMenu)
{
    logIn();
    auto centre = ownCentre();
    centre->actionEdit(centre->editOrfollow.get());
    advance(1);
    // The editor is looked up in the app's registry, because it slides in as a screen of its own
    // and not as the centre's presented controller.
    auto editor = std::dynamic_pointer_cast<ModifyInfoViewController>(app->valueForKey("modifyInfoViewController"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->view()->frame().origin.x, 0);
    EXPECT_EQ(centre->view()->frame().origin.x, 0);
    // The menu is taken off the drawer while the editor is open and must be back once it has left.
    EXPECT_EQ(drawer->leftDrawerViewController(), nullptr);

    // Dropped by the registry at once, the editor lives on until its slide-out has ended.
    std::weak_ptr<ModifyInfoViewController> leaving = editor;
    // The view is held on its own so that its superview can be checked after the editor is gone.
    // Holding it must not keep the controller alive.
    auto editorView = editor->view();
    editor->leftDrawerButtonPress(nullptr);
    // The test gives up its own reference, so that the weak pointer tells whether anything else
    // still holds the editor.
    editor.reset();
    EXPECT_EQ(app->valueForKey("modifyInfoViewController"), nullptr);
    // After 0.1 seconds the slide-out is still running, so editor and view must both be there. The
    // further second ends it.
    advance(0.1);
    EXPECT_FALSE(leaving.expired());
    EXPECT_NE(editorView->superview(), nullptr);
    advance(1);
    EXPECT_EQ(editorView->superview(), nullptr);
    EXPECT_EQ(drawer->leftDrawerViewController(), menu);
    EXPECT_TRUE(leaving.expired());
}

} // namespace
