/*
 * Checks that JPEG pictures are turned upright by their EXIF orientation, then that the image
 * picker offers and returns such pictures. The inputs are small pictures, red on the left and blue
 * on the right, so two pixels are enough to tell how one was turned. The picker tests write them
 * into folders under a temporary home, point the library there and tap what the picker shows.
 * Library folder and camera still are static settings, so they have to be set before a picker is
 * built and put back after each test.
 */
#include "platform/ui/UIImagePickerController.h"

#include "platform/ui/JpegOrientation.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "tests/platform/foundation/TempHome.h"
#include "tests/platform/ui/TestJpeg.h"
#include "tests/testkit/KeepRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using namespace lumora;

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Pixels hold red in bits 16 to 23 and blue in the lowest byte. The limits are loose because JPEG
// does not keep colours exactly.
bool isRed(uint32_t pixel) { return (pixel >> 16 & 0xFF) > 200 && (pixel & 0xFF) < 60; }
bool isBlue(uint32_t pixel) { return (pixel & 0xFF) > 200 && (pixel >> 16 & 0xFF) < 60; }

// Where the red half of a 16 x 8 red-left/blue-right picture ends up once turned upright.
TEST(JpegOrientationTest, PicturesAreTurnedUprightAsTheirExifSays)
{
    // The sample points lie near the two ends, away from the colour edge in the middle where JPEG
    // blurs. For orientation 6, a stored pixel (x, y) lands at (7 - y, x): red from column 2 shows
    // up in row 2 and blue from column 13 in row 13, and 16 x 8 becomes 8 x 16.
    struct Case {
        int orientation;
        int width, height;
        int redX, redY, blueX, blueY;
    } cases[] = {
        {0, 16, 8, 2, 4, 13, 4},  // no EXIF: as stored
        {1, 16, 8, 2, 4, 13, 4},
        {2, 16, 8, 13, 4, 2, 4},  // mirrored
        {3, 16, 8, 13, 4, 2, 4},  // half turn
        {6, 8, 16, 4, 2, 4, 13},  // a quarter turn clockwise: the left side comes on top
        {8, 8, 16, 4, 13, 4, 2},  // anticlockwise: the left side goes down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        auto image = UIImage::imageWithData(redLeftBlueRightJpeg(16, 8, c.orientation));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
        EXPECT_TRUE(isRed(image->pixelAt(c.redX, c.redY)));
        EXPECT_TRUE(isBlue(image->pixelAt(c.blueX, c.blueY)));
    }
}

TEST(JpegOrientationTest, BrokenExifBlocksReadAsUpright)
{
    auto jpeg = redLeftBlueRightJpeg(16, 8, 6);
    EXPECT_EQ(jpegOrientation(jpeg), 6);
    const size_t tiff = size_t(std::search(jpeg.begin(), jpeg.end(), std::begin("MM"), std::end("MM") - 1) - jpeg.begin());
    ASSERT_LT(tiff, jpeg.size());
    // Every cut of the file inside the EXIF block: no read past its end, and no turn.
    for (size_t size = 0; size < tiff + 26; ++size)
        EXPECT_EQ(jpegOrientation({jpeg.begin(), jpeg.begin() + std::ptrdiff_t(size)}), 1) << size;
    // Bytes 4 to 7 of a TIFF header give the offset of its first entry list; all ones points far
    // outside the file.
    auto farOffset = jpeg;
    for (size_t i = 4; i < 8; ++i)
        farOffset[tiff + i] = 0xFF; // the first entry list lies far past the block
    EXPECT_EQ(jpegOrientation(farOffset), 1);
    // A bad orientation costs only the turn: the picture itself still decodes.
    EXPECT_TRUE(UIImage::imageWithData(farOffset));
}

// The note an empty library shows in place of its grid.
std::shared_ptr<UILabel> noPicturesNote(UIView& root)
{
    // Hidden labels are passed over, so a null result means that no note is on show, even if a
    // label with the text exists.
    for (const auto& label : uitest::findAllOfClass<UILabel>(root))
        if (label->text().starts_with("没有照片") && uitest::isVisible(*label))
            return label;
    return nullptr;
}

class PickerDelegate : public UIImagePickerControllerDelegate {
public:
    void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController*, const PickedMedia& info) override
    {
        picked.push_back(info.originalImage);
    }
    // One entry for each pick, so its size also shows that a tap reported exactly once.
    std::vector<std::shared_ptr<UIImage>> picked;
};

class ImagePickerTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The still outlives the test that set it; left in place, it would break the check that
        // there is no camera at first.
        UIImagePickerController::setCameraStill(nullptr);
        UIImagePickerController::setPhotoLibraryFolder(home.path() / "Pictures");
    }
    std::shared_ptr<UIImagePickerController> picker(UIImagePickerControllerSourceType source)
    {
        auto p = std::make_shared<UIImagePickerController>();
        p->setSourceType(source);
        p->setDelegate(delegate);
        // Asking for the view loads it, so the source type and delegate are set before, and a test
        // must choose its folder before calling this helper.
        p->view();
        return p;
    }

    TempHome home;
    std::shared_ptr<PickerDelegate> delegate = std::make_shared<PickerDelegate>();
};

TEST_F(ImagePickerTest, TheLibraryIsAGridOfTheFoldersPictures)
{
    const auto folder = home.path() / "Pictures";
    std::filesystem::create_directories(folder);
    // Written out of order on purpose for the checks below: the grid sorts by name, takes the
    // upper-case extension and leaves out the text file.
    writeFile(folder / "b-camera.JPG", redLeftBlueRightJpeg(16, 8, 6));
    writeFile(folder / "a-upright.jpg", redLeftBlueRightJpeg(16, 8, 0));
    writeFile(folder / "notes.txt", {'h', 'i'});
    EXPECT_EQ(UIImagePickerController::photoLibraryFolder(), folder);

    auto p = picker(UIImagePickerControllerSourceTypePhotoLibrary);
    ASSERT_EQ(p->pictures().size(), 2u);
    EXPECT_EQ(p->pictures()[0].filename(), "a-upright.jpg");
    EXPECT_FALSE(noPicturesNote(*p->view()));
    // Tag 101 is the second picture, b-camera.JPG.
    auto second = std::dynamic_pointer_cast<UIButton>(p->view()->viewWithTag(101));
    ASSERT_TRUE(second);
    // One point of gap before the first thumbnail and one between the two.
    EXPECT_EQ(second->frame().origin.x, 1 + UIImagePickerController::kThumbSide + 1);
    uitest::tap(*second);
    ASSERT_EQ(delegate->picked.size(), 1u);
    // Stored as 16 x 8 with orientation 6, so the delegate receives it as 8 x 16.
    EXPECT_EQ(delegate->picked[0]->pixelWidth(), 8); // picked upright
    EXPECT_EQ(delegate->picked[0]->pixelHeight(), 16);
}

TEST_F(ImagePickerTest, AnotherFolderAndAMissingOneGiveTheirOwnGrid)
{
    const auto elsewhere = home.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    writeFile(elsewhere / "only.jpg", redLeftBlueRightJpeg(16, 8, 0));
    UIImagePickerController::setPhotoLibraryFolder(elsewhere);
    EXPECT_EQ(picker(UIImagePickerControllerSourceTypePhotoLibrary)->pictures().size(), 1u);
    // A folder that does not exist gives an empty grid rather than an error.
    UIImagePickerController::setPhotoLibraryFolder(home.path() / "missing");
    EXPECT_TRUE(picker(UIImagePickerControllerSourceTypePhotoLibrary)->pictures().empty());
}

TEST_F(ImagePickerTest, AnEmptyOrMissingFolderSaysThereAreNoPicturesAndWhereTheyAreTakenFrom)
{
    const auto empty = home.path() / "Pictures";
    std::filesystem::create_directories(empty);
    // A file that is no picture must not keep the note from showing.
    writeFile(empty / "notes.txt", {'h', 'i'});
    for (const auto& folder : {empty, home.path() / "missing"}) {
        SCOPED_TRACE(folder);
        UIImagePickerController::setPhotoLibraryFolder(folder);
        auto p = picker(UIImagePickerControllerSourceTypePhotoLibrary);
        auto note = noPicturesNote(*p->view());
        ASSERT_TRUE(note);
        EXPECT_NE(note->text().find("照片取自"), std::string::npos);
        // The note names the folder in use, which tells the user where to put pictures.
        EXPECT_NE(note->text().find(folder.string()), std::string::npos);
        keepRender(*p->view(), "image-picker-empty.png");
    }
}

TEST_F(ImagePickerTest, TheCameraExistsOnlyWithAStillToTake)
{
    EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypePhotoLibrary));
    // Holds only while no still is set, as at the start of this test.
    EXPECT_FALSE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypeCamera));
    auto still = UIImage::imageWithData(redLeftBlueRightJpeg(16, 8, 0));
    UIImagePickerController::setCameraStill(still);
    EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypeCamera));
    auto p = picker(UIImagePickerControllerSourceTypeCamera);
    auto shutter = uitest::findByText(*p->view(), "使用照片");
    ASSERT_TRUE(shutter);
    uitest::tap(*shutter);
    ASSERT_EQ(delegate->picked.size(), 1u);
    // Compares pointers: the delegate gets the very image that was set, not a copy.
    EXPECT_EQ(delegate->picked[0], still);
}

} // namespace
