// A star's photo of another shape than its thumbnail's is cropped, not squeezed, wherever stars
// are listed in thumbnails: the photo fills the box at its own proportions, centred.
#include "account/ConcernCell.h"
#include "account/FollowCell.h"
#include "account/SubscribeStarView.h"
#include "home/StarSearchCell.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/PhotoDisc.h"

#include "platform/ui/testing/ViewQuery.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace {

using namespace lumora;

// A wide photo of the stand-in's, with its disc.
constexpr CGSize kPhotoSize{200, 100};
constexpr double kScale = 2;

// The image view of `holder` that shows the photo.
std::shared_ptr<UIImageView> showingPhoto(UIView& holder)
{
    for (auto& view : uitest::findAllOfClass<UIImageView>(holder))
        if (view->image() && view->image()->size() == kPhotoSize)
            return view;
    return nullptr;
}

struct Screen {
    const char* name;
    // Shows a star whose photo is at the URL, as the screen does; answers the view to draw.
    std::function<std::shared_ptr<UIView>(const std::string& photo)> show;
};

const Screen kScreens[] = {
    {"search-card", // the week's recommendations and the search results
     [](const std::string& photo) {
         auto card = StarSearchCell::make();
         UIImageViewWebCache::setImageWithURL(*card->imgView, photo);
         return std::shared_ptr<UIView>(card);
     }},
    {"follow-row",
     [](const std::string& photo) {
         auto row = FollowCell::make("row");
         auto star = std::make_shared<FansInfo>();
         star->nickName = "宽照片";
         star->fansUserLogo = photo;
         row->setFollowRecord(star);
         return std::shared_ptr<UIView>(row);
     }},
    {"subscribe-add-card",
     [](const std::string& photo) {
         auto card = ConcernCell::make("card");
         card->setFrame(CGRectMake(0, 0, 91, 111.5));
         auto star = std::make_shared<SubscribeStarInfo>();
         star->nickName = "宽照片";
         star->imgPath = photo;
         card->setCellInfo(star);
         return std::shared_ptr<UIView>(card);
     }},
    {"subscriptions-grid",
     [](const std::string& photo) {
         auto grid = std::make_shared<SubscribeStarView>(CGRectMake(0, 0, 320, 240));
         const nlohmann::json star = {{"userId", "20001"}, {"nickName", "宽照片"}, {"userLogo", photo}};
         grid->setData({{"list", nlohmann::json::array({star})}});
         return std::shared_ptr<UIView>(grid);
     }},
};

class StarThumbnailsTest : public ServiceLoopbackTest {};

TEST_F(StarThumbnailsTest, AWidePhotoIsCroppedToTheThumbnailNotSqueezed)
{
    const std::string photo = service.imageHost() + "star/200x100/20001.png";
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        auto holder = screen.show(photo);
        ASSERT_TRUE(waitFor([&] { return showingPhoto(*holder) != nullptr; }));
        auto thumbnail = showingPhoto(*holder);
        const CGRect box = thumbnail->convertRectToView(thumbnail->bounds(), holder.get());
        ASSERT_EQ(box.width(), box.height());

        const std::string png = std::string("thumbnail-") + screen.name + ".png";
        keepRender(*holder, png);
        auto drawn = UIImage::imageWithContentsOfFile((AppFolders::home() / png).string());
        ASSERT_TRUE(drawn);
        // Cropped, the disc is as high as it is wide and spans two thirds of the box; squeezed it
        // would be half as wide, and fitted whole a third of the box.
        for (double reach : testkit::discReach(*drawn, box, kScale))
            EXPECT_NEAR(reach, box.height() / 3, 1.5);
    }
}

} // namespace
