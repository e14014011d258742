// The cache's own rules, without the network: the version that empties it, the names of
// archives, and which files of a folder are frames in which order.
#include "tests/gifts/GiftCacheFolder.h"

#include "gifts/GiftArchiveName.h"
#include "gifts/GiftCacheVersion.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIImage.h"

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using namespace lumora;

// A PNG `width` pixels wide, so that a frame can be told by its size.
void writePng(const std::filesystem::path& path, int width)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, 4);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// Each case gets a fresh home, records the stored version by a first prepareGiftCache, puts a file
// in the cache and prepares again with the current version. Whether the file survives shows what
// the second call decided.
TEST(GiftCacheVersion, ALaterVersionEmptiesTheCacheAndGoingBackKeepsIt)
{
    struct Case {
        const char* stored; // nullptr: a first launch
        const char* current;
        bool emptied;
        double storedNumber;
    };
    // Versions compare part by part: 2.10 is later than 2.9, though as a number it is 2.1. The
    // saved double alone cannot decide either, since 2.3.1 and 2.3.2 both read 2.3, yet that step
    // empties the cache. Going back from 2.0 to 1.9 keeps both the files and the stored 2.0.
    const Case cases[] = {
        {nullptr, "2.0", true, 2.0},   {"1.9", "2.0", true, 2.0},    {"2.9", "2.10", true, 2.1},
        {"2.10", "2.10", false, 2.1}, {"2.3.1", "2.3.2", true, 2.3}, {"2.0", "1.9", false, 2.0},
        {"2.10", "2.9", false, 2.1},  {"2.3.2", "2.3", false, 2.3},
    };
    for (const auto& c : cases) {
        GiftCacheFolder home;
        auto folder = GiftManager::cacheDirectory();
        if (c.stored)
            prepareGiftCache(folder, c.stored);
        // Written after the first prepare, which may itself empty the folder; otherwise the second
        // call's effect could not be told.
        ASSERT_TRUE(writeFileAtomically(folder / "101" / "1.png", std::string("x")));
        prepareGiftCache(folder, c.current);
        EXPECT_EQ(home.cacheContents().empty(), c.emptied) << (c.stored ? c.stored : "none") << " -> " << c.current;
        EXPECT_DOUBLE_EQ(UserDefaults::standardUserDefaults().doubleForKey(CACHE_VERSION), c.storedNumber) << c.current;
    }
}

TEST(GiftArchiveName, KeepsTheArchiveAndItsFolderInsideTheCache)
{
    struct Case {
        const char* url;
        const char* archive; // nullptr: refused
        const char* folder;
    };
    // The query and fragment are dropped and percent escapes decoded before the name is judged, so
    // ..%2Fx.zip is refused as ../x.zip would be. Removing the extension must also leave a usable
    // folder: ..zip would give "." and .zip an empty name, either of which would mean the cache
    // folder itself.
    const Case cases[] = {
        {"http://h/gifts/101.zip", "101.zip", "101"},
        {"http://h/gifts/a.b.zip?v=2#x", "a.b.zip", "a.b"},
        {"http://h/gifts/%E7%8E%AB.zip", "玫.zip", "玫"},
        {"", nullptr, nullptr},
        {"http://h", nullptr, nullptr},
        {"http://h/gifts/", nullptr, nullptr},
        {"http://h/gifts/.", nullptr, nullptr},
        {"http://h/gifts/..", nullptr, nullptr},
        {"http://h/gifts/..zip", nullptr, nullptr},
        {"http://h/gifts/.zip", nullptr, nullptr},
        {"http://h/gifts/101", nullptr, nullptr},
        {"http://h/gifts/..%2Fx.zip", nullptr, nullptr},
        {"http://h/gifts/a%5Cb.zip", nullptr, nullptr},
        {"http://h/gifts/a%00.zip", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        auto name = giftArchiveName(c.url);
        if (!c.archive) {
            EXPECT_FALSE(name) << c.url;
            continue;
        }
        ASSERT_TRUE(name) << c.url;
        EXPECT_EQ(name->archive, c.archive);
        EXPECT_EQ(name->folder, c.folder);
    }
}

// The widths match the numbers in the wanted names, so the list of widths shows both which files
// were taken and their order.
TEST(GiftFrames, ArePngAndJpgFilesOfTheFolderInNumericOrder)
{
    GiftCacheFolder home;
    auto folder = home.home() / "frames";
    std::filesystem::create_directories(folder / "sub");
    // Sorting the names as text would put 10.png before 2.png.
    writePng(folder / "10.png", 10);
    writePng(folder / "2.png", 2);
    writePng(folder / "1.png", 1);
    // Width 5 would betray this file if the upper-case extension were accepted. The case needs a
    // file system that tells 1.PNG from 1.png.
    writePng(folder / "1.PNG", 5);
    writePng(folder / "cover.gif", 6);
    writePng(folder / "sub" / "3.png", 3);
    ASSERT_TRUE(writeFileAtomically(folder / "notes.txt", std::string("x")));
    // A fitting name whose content does not decode is skipped without ending the list: 10.png,
    // which sorts after it, is still expected.
    ASSERT_TRUE(writeFileAtomically(folder / "5.png", std::string("not a picture")));

    auto frames = GiftManager::getGiftImagesWithFilePath(folder);
    ASSERT_TRUE(frames);
    std::vector<double> widths;
    for (const auto& frame : *frames)
        widths.push_back(frame->size().width);
    EXPECT_EQ(widths, (std::vector<double>{1, 2, 10}));

    EXPECT_TRUE(GiftManager::getGiftImagesWithFilePath(folder / "sub")->size() == 1);
    // A missing folder and a path that is a file both give no list at all, which callers must
    // check before dereferencing.
    EXPECT_FALSE(GiftManager::getGiftImagesWithFilePath(folder / "missing"));
    EXPECT_FALSE(GiftManager::getGiftImagesWithFilePath(folder / "notes.txt"));
}

// The head of a PNG that claims `side` x `side` pixels; its size is all a reader learns before
// decoding it.
std::string pngHeadClaiming(uint32_t side)
{
    // PNG stores its integers with the high byte first: 10000, or 0x2710, becomes 00 00 27 10.
    auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    // The header chunk's length of 13 covers two four-byte sides and the five bytes after them.
    // The closing zero fills the checksum's place, and no pixel data follows.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(side) + be(side) + std::string{8, 6, 0, 0, 0} +
           be(0);
}

TEST(GiftFrames, StopBeforeAFrameThatWouldGoBeyondTheDecodedBound)
{
    GiftCacheFolder home;
    auto folder = home.home() / "frames";
    std::filesystem::create_directories(folder);
    writePng(folder / "1.png", 1);
    ASSERT_TRUE(writeFileAtomically(folder / "2.png", pngHeadClaiming(10000))); // 400 MB decoded
    writePng(folder / "3.png", 3);
    // Keeps the case meaningful: should the bound be raised to 400,000,000 bytes or more, this
    // fails here instead of leaving frame 2 within the limit.
    ASSERT_GT(10000ull * 10000 * 4, GiftManager::kMostFrameBytes);

    // The frames end there: the later frame 3 is not shown after a gap.
    auto frames = GiftManager::getGiftImagesWithFilePath(folder);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 1u);
    EXPECT_EQ(frames->front()->size().width, 1);
}

} // namespace
