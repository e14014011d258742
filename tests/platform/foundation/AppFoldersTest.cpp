#include "TempHome.h"
#include "platform/foundation/DeviceIdentifier.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProgramPlace.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

using namespace lumora;
namespace fs = std::filesystem;

TEST(AppFolders, FoldersLiveUnderTheHomeAndAreCreated)
{
    TempHome home;
    EXPECT_EQ(AppFolders::documents(), home.path() / "Documents");
    EXPECT_EQ(AppFolders::caches(), home.path() / "Library/Caches");
    EXPECT_TRUE(fs::is_directory(AppFolders::caches()));
    EXPECT_TRUE(fs::is_directory(AppFolders::documents()));
    EXPECT_EQ(AppFolders::bundle(), fs::path(LUMORA_SOURCE_DIR) / "resources");
}

// A program's data are in the first folder above it that holds them: the closest, so that a
// build folder's own copy comes before the clone's, and none when no folder up to the root does.
TEST(ProgramPlace, FindsTheClosestFolderAboveThatHoldsIt)
{
    TempHome home;
    const auto program = home.path() / "clone/build/app";
    fs::create_directories(program);
    for (const char* held : {"clone/resources/config", "clone/build/media/clip", "clone/build/app/own"})
        fs::create_directories(home.path() / held);
    struct Case {
        const char* relative;
        std::optional<fs::path> found;
    } cases[] = {
        {"resources/config", home.path() / "clone/resources/config"},
        {"media/clip", home.path() / "clone/build/media/clip"},
        {"own", program / "own"},
        {"resources/nothing", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramPlace::findAbove(program, c.relative), c.found) << c.relative;
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporaries)
{
    TempHome home;
    auto file = home.path() / "sub/f.txt";
    ASSERT_TRUE(writeFileAtomically(file, std::string("old")));
    ASSERT_TRUE(writeFileAtomically(file, std::string("new"), 0600));
    auto bytes = readWholeFile(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

    EXPECT_FALSE(readWholeFile(home.path() / "missing"));
    EXPECT_FALSE(readWholeFile(home.path())); // a folder
    // A path whose parent is a file cannot be written; the failure is reported.
    EXPECT_FALSE(writeFileAtomically(file / "child", std::string("x")));
}

namespace {
unsigned modeOf(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}
} // namespace

// The stored login lives in these files: nobody else on the machine may read them, also where
// an earlier version left the folders and the preferences readable by all. The home itself is
// the user's choice and keeps its mode: it may be a folder others use too.
TEST(Files, StoredFilesAndTheirFoldersAreTheUsersAlone)
{
    struct Case {
        const char* what;
        std::optional<unsigned> homeMode; // nothing: the home is missing and the client makes it
        unsigned expectedHomeMode;
    } cases[] = {
        {"a shared folder with the sticky bit", 01777, 01777},
        {"a folder readable by all", 0755, 0755},
        {"a private folder", 0700, 0700},
        {"a missing folder", std::nullopt, 0700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome parent;
        const auto home = parent.path() / "home";
        AppFolders::setHome(home);
        const auto preferences = home / "Library/Preferences";
        if (c.homeMode) {
            fs::create_directories(preferences);
            ASSERT_TRUE(writeFileAtomically(preferences / "lumora.plist", std::string("<plist/>"), 0644));
            for (const auto& folder : {home / "Library", preferences})
                fs::permissions(folder, fs::perms(0755));
            ASSERT_EQ(::chmod(home.c_str(), *c.homeMode), 0);
        }

        auto& defaults = UserDefaults::standardUserDefaults();
        defaults.setInteger(1, "launchCount");
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(modeOf(defaults.path()), 0600u);
        struct stat info {};
        ASSERT_EQ(::stat(home.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expectedHomeMode);
        // Made the user's by the preferences alone, before anything else asks for the folder.
        for (const auto& folder : {home / "Library", preferences})
            EXPECT_EQ(modeOf(folder), 0700u) << folder;
        EXPECT_EQ(AppFolders::preferences(), preferences);

        const auto fresh = home / "Documents/new/deeper/f.plist";
        ASSERT_TRUE(writeFileAtomically(fresh, std::string("x")));
        ASSERT_TRUE(writeCacheFileAtomically(home / "Library/Caches/c", {1}));
        EXPECT_EQ(modeOf(fresh), 0600u);
        EXPECT_EQ(modeOf(home / "Library/Caches/c"), 0600u);
        EXPECT_EQ(modeOf(fresh.parent_path()), 0700u);
        EXPECT_EQ(modeOf(fresh.parent_path().parent_path()), 0700u);
    }
}

// Cache files skip the wait for the disk, nothing else: they are whole, of any size.
TEST(Files, CacheFilesReadBackWhole)
{
    TempHome home;
    for (const size_t size : {size_t(0), size_t(1), size_t(4096), size_t(100000)}) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(i * 7);
        const auto file = home.path() / "cache" / std::to_string(size);
        ASSERT_TRUE(writeCacheFileAtomically(file, bytes));
        EXPECT_EQ(readWholeFile(file), bytes) << size;
    }
}

class DeviceIdentifierTest : public testing::Test {
protected:
    void TearDown() override { DeviceIdentifier::usePersisted(); }
    TempHome home;
};

TEST_F(DeviceIdentifierTest, IsMadeOnceAndKeptInAPrivateFile)
{
    auto first = DeviceIdentifier::identifier();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 36u);
    EXPECT_EQ(DeviceIdentifier::identifier(), first);

    auto file = home.path() / "Library/device-identifier";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Another home gets its own; coming back reads the stored one.
    {
        TempHome other;
        EXPECT_NE(DeviceIdentifier::identifier(), first);
    }
    AppFolders::setHome(home.path());
    EXPECT_EQ(DeviceIdentifier::identifier(), first);
}

TEST_F(DeviceIdentifierTest, ADamagedFileIsReplacedAndAnUnwritableHomeGivesNone)
{
    ASSERT_TRUE(writeFileAtomically(home.path() / "Library/device-identifier", std::string("garbage\n")));
    LogCapture log;
    auto made = DeviceIdentifier::identifier();
    ASSERT_TRUE(made);
    EXPECT_NE(*made, "garbage\n");
    EXPECT_TRUE(log.contains("damaged"));

    ASSERT_TRUE(writeFileAtomically(home.path() / "file", std::string("x")));
    AppFolders::setHome(home.path() / "file");
    EXPECT_FALSE(DeviceIdentifier::identifier());
    AppFolders::setHome(home.path());
}

TEST_F(DeviceIdentifierTest, ModesWithoutOrWithAFixedIdentifier)
{
    DeviceIdentifier::useNone();
    EXPECT_FALSE(DeviceIdentifier::identifier());
    DeviceIdentifier::useFixed("TEST-DEVICE");
    EXPECT_EQ(DeviceIdentifier::identifier(), "TEST-DEVICE");
}

TEST(Log, CaptureReadsBackTheLinesWrittenWhileItLives)
{
    Log::write("before");
    LogCapture capture;
    Log::write("下载成功 gift 7");
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"下载成功 gift 7"});
    EXPECT_TRUE(capture.contains("gift 7"));
    EXPECT_FALSE(capture.contains("before"));
}
