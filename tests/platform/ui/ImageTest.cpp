/*
 * Tests how images are loaded, cached, decoded, stretched and animated. Pictures are painted with
 * cairo or encoded as JPEG on the spot, and results are read back as pixels or sizes. Tests of
 * named images run with the app's bundle moved to a temporary folder and the image cache emptied
 * before and after, so neither files nor cached images pass between them and the other tests. The
 * animation test moves the run loop's clock by hand.
 */
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/platform/ui/TestJpeg.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace lumora;

namespace {

// A solid image of the given pixel size with a red frame one pixel wide.
std::shared_ptr<UIImage> framedImage(int w, int h, double scale)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    // Paints everything red, then covers all but the outermost pixels with blue, which leaves the
    // frame.
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_fill(cr);
    cairo_destroy(cr);
    auto image = UIImage::imageWithSurface(s, scale);
    // Cairo surfaces are reference counted; this gives up only the reference this function holds.
    cairo_surface_destroy(s);
    return image;
}

struct BundleFixture : testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "lumora-ui-images";
    // Read before the constructor body redirects the bundle, so the destructor can put it back.
    std::filesystem::path oldBundle = AppFolders::bundle();
    BundleFixture()
    {
        // Clears what an interrupted run may have left behind.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "pack.bundle");
        AppFolders::setBundle(dir);
        // An image cached under the same name would be returned without a look at the new folder.
        UIImage::clearCache();
    }
    ~BundleFixture() override
    {
        AppFolders::setBundle(oldBundle);
        UIImage::clearCache();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(BundleFixture, NamedImagesPreferTheRetinaFileAndAreCached)
{
    framedImage(20, 10, 1)->writePNG((dir / "pack.bundle/btn.png").string());
    framedImage(40, 20, 1)->writePNG((dir / "pack.bundle/btn@2x.png").string());
    auto image = UIImage::imageNamed("pack.bundle/btn.png");
    ASSERT_TRUE(image);
    // Both files measure 20 x 10 points, as 40 x 20 pixels at scale 2 are the same size; only the
    // scale tells which one was loaded.
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), CGSizeMake(20, 10));
    // Equal pointers: the second call returned the cached image.
    EXPECT_EQ(UIImage::imageNamed("pack.bundle/btn.png"), image);
    EXPECT_EQ(UIImage::imageNamed("pack.bundle/btn"), UIImage::imageNamed("pack.bundle/btn"));
}

TEST_F(BundleFixture, MissingOrBrokenImagesAreNullAndDrawNothing)
{
    // Both files open with the right signature, so they are refused while being decoded, not for
    // their first bytes.
    std::ofstream(dir / "broken.png") << "\x89PNG but not really";
    std::ofstream(dir / "broken.jpg") << "\xFF\xD8\xFF garbage";
    EXPECT_EQ(UIImage::imageNamed("nothing.png"), nullptr);
    EXPECT_EQ(UIImage::imageNamed(""), nullptr);
    EXPECT_EQ(UIImage::imageNamed("broken.png"), nullptr);
    EXPECT_EQ(UIImage::imageWithContentsOfFile((dir / "broken.jpg").string()), nullptr);
    EXPECT_EQ(UIImage::imageWithData({}), nullptr);

    auto view = std::make_shared<UIImageView>(UIImage::imageNamed("nothing.png"));
    view->setFrame(CGRectMake(0, 0, 10, 10));
    auto shot = ViewRenderer::render(*view, 1);
    // Zero is fully transparent: a view with a null image draws nothing and does not fail.
    EXPECT_EQ(shot->pixelAt(5, 5), 0u);
}

// A JPEG of one flat colour.
std::vector<uint8_t> flatJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> row;
    // Three bytes per pixel, and a single row, which is all a flat colour needs.
    for (int x = 0; x < w; ++x)
        row.insert(row.end(), {r, g, b});
    return encodeTestJpeg(w, h, row, 95);
}

TEST(Image, DecodesJpegAndRejectsATruncatedOne)
{
    auto bytes = flatJpeg(16, 8, 200, 40, 40);
    auto image = UIImage::imageWithData(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(16, 8));
    uint32_t p = image->pixelAt(5, 5);
    EXPECT_EQ(p >> 24, 0xFFu);
    // JPEG is lossy, so the colours may be off by a few steps.
    EXPECT_NEAR(int((p >> 16) & 0xFF), 200, 4);
    EXPECT_NEAR(int(p & 0xFF), 40, 4);

    // Twenty bytes keep the start of the file but none of its picture data.
    bytes.resize(20);
    EXPECT_EQ(UIImage::imageWithData(bytes), nullptr);
}

TEST(Image, StretchableCapsKeepTheCornersAndStretchTheMiddle)
{
    // With caps of 1, only the inner 7 x 7 pixels stretch, to 58 x 28. Plain scaling would widen
    // the left edge to 60 / 9, nearly 7 pixels, and pixel (2, 15) would be red.
    auto image = framedImage(9, 9, 1)->resizableImageWithCapInsets(UIEdgeInsetsMake(1, 1, 1, 1));
    auto view = std::make_shared<UIImageView>(image);
    view->setFrame(CGRectMake(0, 0, 60, 30));
    auto shot = ViewRenderer::render(*view, 1);
    EXPECT_EQ(shot->pixelAt(0, 15), 0xFFFF0000u);   // the left cap stays one red pixel
    EXPECT_EQ(shot->pixelAt(59, 15), 0xFFFF0000u);  // so does the right one
    EXPECT_EQ(shot->pixelAt(2, 15), 0xFF0000FFu);   // the blue middle fills the rest
    EXPECT_EQ(shot->pixelAt(30, 1), 0xFF0000FFu);

    // One pixel is left to stretch in each direction, so the far caps are 9 - 4 - 1 = 4.
    auto stretch = framedImage(9, 9, 1)->stretchableImageWithLeftCapWidth(4, 4);
    EXPECT_EQ(stretch->capInsets(), UIEdgeInsetsMake(4, 4, 4, 4));
}

} // namespace

namespace {

TEST(Image, FrameAnimationFollowsTheClockAndEndsOnTheStillImage)
{
    // The frames are 4, 5 and 6 pixels wide and the still image 10, so the size alone tells which
    // one is showing.
    std::vector<std::shared_ptr<UIImage>> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(framedImage(4 + i, 4, 1));
    auto still = framedImage(10, 10, 1);
    auto view = std::make_shared<UIImageView>(still);
    view->setAnimationImages(frames);
    view->setAnimationDuration(0.3);
    view->setAnimationRepeatCount(2);
    view->startAnimating();

    struct Step {
        double advance;
        int frame;  // -1: the still image
    };
    // Three frames in 0.3 s give 0.1 s each. The advances add up to 0, 0.15, 0.25, 0.35, 0.55 and
    // 0.6 s: frames 0, 1 and 2, then 0 and 2 of the second round, and the end after 2 x 0.3 s.
    const Step steps[] = {{0, 0}, {0.15, 1}, {0.1, 2}, {0.1, 0}, {0.2, 2}, {0.05, -1}};
    for (const Step& s : steps) {
        RunLoop::main().advance(seconds(s.advance));
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(view->sizeThatFits({}), s.frame < 0 ? still->size() : frames[s.frame]->size());
        EXPECT_EQ(view->isAnimating(), s.frame >= 0);
    }
}

} // namespace
