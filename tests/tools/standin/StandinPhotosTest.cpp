#include "tests/tools/standin/StandinTestClient.h"

#include "tools/standin/PhotoDesk.h"

#include <cairo.h>

#include <cstring>

using namespace lumora;
using namespace lumora::standin_test;
using nlohmann::json;

namespace {

class StandinPhotosTest : public StandinTest {
protected:
    // The praise and delete test takes this demo user to be 10001, the owner of photo 10001-1.
    Session logIn()
    {
        const json login = call(kLogin, {{"userName", "lumora_demo"}, {"password", "demo1234"}});
        return {login.value("sid", ""), login["data"].value("userId", ""), "1"};
    }
    // Pages count from 1, and the numbers travel as strings. Without a session the list is read as
    // nobody in particular, so no photo shows as praised by the caller.
    json list(const std::string& user, int page, int size, const Session& session = {})
    {
        return call("MobileService.PhotoService.getPhotoList",
                    {{"userId", user}, {"page", std::to_string(page)}, {"pageSize", std::to_string(size)}}, session);
    }
};

TEST_F(StandinPhotosTest, AlbumsArePagedAndAStarIsSeededWithItsProfilePhotos)
{
    // Seven photos get the ids 10001-1 to 10001-7. In pages of three, page 2 starts at 10001-4,
    // page 3 holds only 10001-7 and page 4 is empty.
    service.photos().setPhotos("10001", 7);
    const json second = list("10001", 2, 3);
    ASSERT_EQ(second["status"], 1) << second;
    ASSERT_EQ(second["data"]["list"].size(), 3u);
    const json& photo = second["data"]["list"][0];
    EXPECT_EQ(photo["photoId"], "10001-4");
    EXPECT_EQ(photo["userId"], "10001");
    EXPECT_EQ(photo["url"], service.webRoot() + "img/album/10001-4.png");
    EXPECT_EQ(photo["urlThumb"], service.webRoot() + "img/album/thumb/10001-4.png");
    EXPECT_EQ(list("10001", 3, 3)["data"]["list"].size(), 1u);
    EXPECT_EQ(list("10001", 4, 3)["data"]["list"].size(), 0u);
    const json album = list("20001", 1, 18)["data"]["list"];
    ASSERT_EQ(album.size(), 2u) << "a star has the two photos of its profile";
    // Three photos are asked for, but the strip can hold only the two the album has.
    const json strip = call("MobileService.UserService.getUserTotalInfo", {{"userId", "20001"}, {"photoCount", "3"}})["data"]
                           ["photoList"]["list"];
    ASSERT_EQ(strip.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(strip[i]["urlThumb"], album[i]["urlThumb"]) << "the profile's strip shows the album's pictures";
    // An unknown user has a status of its own, unlike a known user's page past the end, which is
    // just an empty list.
    EXPECT_EQ(list("nobody", 1, 18)["status"], 3);
}

TEST_F(StandinPhotosTest, PraiseOncePerUserCancelAndDeleteOnlyYourOwn)
{
    service.photos().setPhotos("10001", 2);
    service.photos().setPhotos("20001", 1);
    const json praise = {{"photoId", "20001-1"}};
    EXPECT_EQ(call("MobileService.PhotoService.praise", praise)["status"], 8) << "a session is needed";
    const Session me = logIn();
    ASSERT_EQ(call("MobileService.PhotoService.praise", praise, me)["status"], 1);
    // A repeated praise is refused, and the count read next is still 1.
    EXPECT_EQ(call("MobileService.PhotoService.praise", praise, me)["status"], 0);
    const json seen = list("20001", 1, 1, me)["data"]["list"][0];
    EXPECT_EQ(seen["praiseCount"], 1);
    EXPECT_EQ(seen["hasParise"], 1);
    EXPECT_EQ(list("20001", 1, 1)["data"]["list"][0]["hasParise"], 0) << "only the praiser sees it as praised";
    ASSERT_EQ(call("MobileService.PhotoService.cancelPraise", praise, me)["status"], 1);
    // Asked of the desk itself, so the cancel is seen in the stored state and not only in a reply.
    EXPECT_FALSE(service.photos().praisedBy("20001-1", "10001"));

    EXPECT_EQ(call("MobileService.PhotoService.delPhoto", praise, me)["status"], 0) << "not the caller's photo";
    EXPECT_EQ(call("MobileService.PhotoService.delPhoto", {{"photoId", "10001-1"}}, me)["status"], 1);
    // The first delete removed the photo, so the same call is now refused.
    EXPECT_EQ(call("MobileService.PhotoService.delPhoto", {{"photoId", "10001-1"}}, me)["status"], 0);
    ASSERT_EQ(service.photos().photosOf("10001").size(), 1u);
    // Deleting does not renumber: the remaining photo keeps its id although it is now first.
    EXPECT_EQ(service.photos().photosOf("10001")[0]["photoId"], "10001-2");
}

// Photos in their full and thumbnail sizes; the profiles' level icons as badges (twice the
// 14 x 12 and 30 x 12 points shown), not a photo.
TEST_F(StandinPhotosTest, EveryPhotoAndLevelIconComesInItsSize)
{
    struct Case {
        const char* path;
        int width, height;
    } cases[] = {{"/img/album/10001-3.png", PhotoDesk::kFullWidth, PhotoDesk::kFullHeight},
                 {"/img/album/thumb/10001-3.png", PhotoDesk::kThumbWidth, PhotoDesk::kThumbHeight},
                 {"/img/level/star_12.png", 28, 24},
                 {"/img/level/rich_0.png", 60, 24}};
    for (const Case& c : cases) {
        auto res = client().Get(c.path);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        struct Reader {
            const std::string* bytes;
            size_t at = 0;
        } reader{&res->body};
        // cairo pulls the PNG in pieces through the callback, and Reader.at remembers how far it
        // got. The lambda captures nothing, because only then does it convert to the C function
        // pointer, so its state comes in through the closure.
        cairo_surface_t* png = cairo_image_surface_create_from_png_stream(
            [](void* closure, unsigned char* data, unsigned int length) {
                auto* r = static_cast<Reader*>(closure);
                // A body that ends too early makes cairo return an error surface, whose width and
                // height read as 0, so the size checks fail instead of memcpy running past the
                // end.
                if (r->at + length > r->bytes->size())
                    return CAIRO_STATUS_READ_ERROR;
                std::memcpy(data, r->bytes->data() + r->at, length);
                r->at += length;
                return CAIRO_STATUS_SUCCESS;
            },
            &reader);
        EXPECT_EQ(cairo_image_surface_get_width(png), c.width) << c.path;
        EXPECT_EQ(cairo_image_surface_get_height(png), c.height) << c.path;
        cairo_surface_destroy(png);
    }
}

} // namespace
