/*
 * Checks the stored preferences and the property lists beneath them: typed reads, saving,
 * reloading, damaged files, refused values and failed writes. Each fixture test works in its own
 * temporary home with the one shared UserDefaults object, which holds values in memory and writes
 * them to a file under that home on synchronize() or on a later run loop turn. Some tests read
 * that file through PropertyList, to see what is on disk and not what is in memory.
 */
#include "TempHome.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>

using namespace lumora;
using nlohmann::json;

namespace {

// `levels` lists inside each other, parsed without the client's limit.
json nestedLists(int levels) { return json::parse(std::string(levels, '[') + std::string(levels, ']')); }

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// `home` is declared before `defaults`, so the temporary folder is in place before the shared
// object is asked for anything.
class UserDefaultsTest : public testing::Test {
protected:
    TempHome home;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();

    // Reading the file back as a fresh start would.
    void restart()
    {
        // The read under another home makes the shared object let go of its values. Once the home
        // is set back, the next read loads the file again. `elsewhere` deletes only its own folder
        // when it goes.
        TempHome elsewhere;
        defaults.objectForKey("x");
        AppFolders::setHome(home.path());
    }
};

} // namespace

TEST_F(UserDefaultsTest, MissingKeysReadAsZeroNoAndAbsent)
{
    EXPECT_EQ(defaults.integerForKey("launchCount"), 0);
    EXPECT_FALSE(defaults.boolForKey("everLaunched"));
    EXPECT_FALSE(defaults.objectForKey("openInfo"));
    EXPECT_FALSE(defaults.stringForKey("lumora_loginName"));

    defaults.setBool(false, "everLaunched");
    EXPECT_TRUE(defaults.objectForKey("everLaunched")); // a stored NO is not a missing key
    EXPECT_FALSE(defaults.boolForKey("everLaunched"));
}

TEST_F(UserDefaultsTest, TypedReadsConvertStoredValues)
{
    struct Case {
        json stored;
        long long integer;
        bool flag;
        std::optional<std::string> text;
    };
    // The three reads convert independently: "YES" is 0 as an integer but true as a flag, and 2.5
    // loses its fraction only as an integer. A real beyond the range is clamped, here to
    // LLONG_MIN. A dictionary has no text form, so it reads as absent there.
    const Case cases[] = {
        {json(3), 3, true, "3"},
        {json(2.5), 2, true, "2.5"},
        {json(-1e300), LLONG_MIN, true, "-1e+300"},
        {json("007"), 7, true, "007"},
        {json("YES"), 0, true, "YES"},
        {json("abc"), 0, false, "abc"},
        {json(true), 1, true, "1"},
        {json::object({{"k", "v"}}), 0, false, std::nullopt},
    };
    for (const auto& c : cases) {
        defaults.setObject(c.stored, "key");
        EXPECT_EQ(defaults.integerForKey("key"), c.integer) << c.stored;
        EXPECT_EQ(defaults.boolForKey("key"), c.flag) << c.stored;
        EXPECT_EQ(defaults.stringForKey("key"), c.text) << c.stored;
    }
}

TEST_F(UserDefaultsTest, SynchronizePersistsAndRemoveForgets)
{
    json openInfo = {{"type", "1"}, {"roomid", "2001"}};
    defaults.setObject(openInfo, "openInfo");
    defaults.setInteger(-4, "launchCount");
    defaults.setObject("1.1.0", "currentVersion");
    defaults.setObject(json::binary({0, 1, 255}), "receipt");
    defaults.setBool(true, "gone");
    // Set and removed before the save, this key must not reach the file.
    defaults.removeObjectForKey("gone");
    ASSERT_TRUE(defaults.synchronize());

    restart();
    EXPECT_EQ(defaults.objectForKey("openInfo"), openInfo);
    EXPECT_EQ(defaults.integerForKey("launchCount"), -4);
    EXPECT_EQ(defaults.stringForKey("currentVersion"), "1.1.0");
    EXPECT_EQ(defaults.objectForKey("receipt"), json::binary({0, 1, 255}));
    EXPECT_FALSE(defaults.objectForKey("gone"));

    defaults.setObject(nullptr, "openInfo"); // storing null removes
    EXPECT_FALSE(defaults.objectForKey("openInfo"));
}

TEST_F(UserDefaultsTest, ChangesAreSavedOnALaterTurnWithoutSynchronize)
{
    defaults.setInteger(3, "launchCount");
    // The setter changes only memory and leaves the save to a later turn, so a new home has no
    // file yet.
    EXPECT_FALSE(std::filesystem::exists(defaults.path()));
    RunLoop::main().runPending();
    EXPECT_EQ(PropertyList::read(defaults.path()), json({{"launchCount", 3}}));
}

TEST_F(UserDefaultsTest, EachDamagedFileIsSetAsideUnderItsOwnName)
{
    auto file = home.path() / "Library/Preferences/lumora.plist";
    // Nothing has been saved in this home, so the folder has to be made by hand.
    std::filesystem::create_directories(file.parent_path());
    // The texts break off inside a key, so none can be parsed, and they differ in one letter so
    // that each copy set aside can be told from the others.
    const std::string damages[] = {"<plist><dict><key>a", "<plist><dict><key>b", "<plist><dict><key>c"};
    for (const std::string& damaged : damages) {
        ASSERT_TRUE(writeFileAtomically(file, damaged));
        LogCapture log;
        restart();
        // This read is what loads the damaged file, so the log is captured before it and checked
        // after it.
        EXPECT_FALSE(defaults.objectForKey("a"));
        EXPECT_TRUE(log.contains("damaged"));
    }
    // Names count up from the second copy: .damaged, .damaged.2, .damaged.3. An earlier copy is
    // never overwritten.
    const std::string aside = file.string() + ".damaged";
    EXPECT_EQ(readWholeFile(aside), bytesOf(damages[0]));
    EXPECT_EQ(readWholeFile(aside + ".2"), bytesOf(damages[1]));
    EXPECT_EQ(readWholeFile(aside + ".3"), bytesOf(damages[2]));
}

TEST_F(UserDefaultsTest, AValueTooDeepToReadBackIsRefusedAndTheOthersSurviveARestart)
{
    // An ordinary value beside the refused ones, to show that they do not cost the rest of the
    // file.
    defaults.setObject("anchor", "lumora_loginName");
    // Under the file's root dictionary a value may nest one level less than the limit.
    const json fits = nestedLists(kMostNesting - 1);
    defaults.setObject(fits, "IOSLatestMessage");
    {
        LogCapture log;
        defaults.setObject(nestedLists(kMostNesting), "tooDeep");
        defaults.setObject(nestedLists(30000), "farTooDeep");
        EXPECT_TRUE(log.contains("not stored"));
    }
    EXPECT_FALSE(defaults.objectForKey("tooDeep"));
    EXPECT_FALSE(defaults.objectForKey("farTooDeep"));
    ASSERT_TRUE(defaults.synchronize());

    restart(); // as after an unclean exit: only the file remains
    EXPECT_EQ(defaults.stringForKey("lumora_loginName"), "anchor");
    EXPECT_EQ(defaults.objectForKey("IOSLatestMessage"), fits);
    // No copy set aside means that the file with the deepest permitted value was read back without
    // being taken for damaged.
    EXPECT_FALSE(std::filesystem::exists(defaults.path().string() + ".damaged"));
}

TEST_F(UserDefaultsTest, AFailedWriteIsReportedAndKeptPending)
{
    defaults.setInteger(1, "launchCount");
    auto preferences = home.path() / "Library/Preferences";
    std::filesystem::remove_all(preferences);
    // A plain file now stands where the folder should be, so the write fails whatever the user's
    // rights are.
    ASSERT_TRUE(writeFileAtomically(preferences, std::string("not a folder")));
    EXPECT_FALSE(defaults.synchronize());
    std::filesystem::remove(preferences);
    // No setter is called in between: the value must still be pending from the failed try for this
    // save to write it.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(PropertyList::read(defaults.path()), json({{"launchCount", 1}}));
}

TEST(PropertyList, RoundTripsEveryValueKindAndRefusesGarbage)
{
    TempHome home;
    json value = {{"name", "主播"}, {"n", -7}, {"big", 5000000000LL}, {"r", 0.25}, {"ok", true},
                  {"list", {1, "two", json::object()}}, {"data", json::binary({1, 2, 3})}};
    auto file = home.path() / "Documents/loginhistorylist.plist";
    ASSERT_TRUE(PropertyList::write(file, value));
    EXPECT_EQ(PropertyList::read(file), value);
    // Null has no plist form: it is left out.
    EXPECT_EQ(PropertyList::parse(*PropertyList::xml({{"a", nullptr}, {"b", 1}})), json({{"b", 1}}));

    // NUL inside a text or key (raw or as a reference) would abort the plist library.
    const std::string kNulKey = "<plist><dict><key>a&#x00;</key><string>x</string></dict></plist>";
    // The NUL is appended as a single char, because a string built from a plain literal would end
    // at it.
    const std::string kNulText = std::string("<plist><string>a") + '\0' + "b</string></plist>";
    // In order: empty input, text that is no plist, a list cut short, a binary plist header with
    // no proper content, and the two NUL cases.
    for (std::string garbage : {std::string(), std::string("plain text"), std::string("<plist><array><string>x"),
                                std::string("bplist00\x01\x02"), kNulKey, kNulText})
        EXPECT_FALSE(PropertyList::parse(std::vector<uint8_t>(garbage.begin(), garbage.end()))) << garbage;
    EXPECT_FALSE(PropertyList::read(home.path() / "missing.plist"));
}

TEST(PropertyList, NestingBeyondTheLimitIsNeitherReadNorWritten)
{
    // Even levels are arrays and odd ones dictionaries, closed in reverse order so that the tags
    // match. With levels = 2 the result is an array holding a dictionary holding an empty array,
    // three levels in all.
    auto xmlOf = [](int levels) {
        std::string text = "<plist version=\"1.0\">";
        for (int i = 0; i < levels; ++i)
            text += i % 2 ? "<dict><key>k</key>" : "<array>";
        text += "<array/>";
        for (int i = levels; i-- > 0;)
            text += i % 2 ? "</dict>" : "</array>";
        return bytesOf(text + "</plist>");
    };
    // The innermost empty list is one more level.
    EXPECT_TRUE(PropertyList::parse(xmlOf(kMostNesting - 1)));
    EXPECT_FALSE(PropertyList::parse(xmlOf(kMostNesting)));
    EXPECT_FALSE(PropertyList::parse(xmlOf(30000)));

    // Here the list is itself the root, so it may use the full limit; in the user defaults the
    // root dictionary takes one level. What the writer accepts at the limit, the reader must
    // accept too.
    const auto atLimit = PropertyList::xml(nestedLists(kMostNesting));
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(PropertyList::parse(*atLimit), nestedLists(kMostNesting));
    LogCapture log;
    EXPECT_FALSE(PropertyList::xml(nestedLists(kMostNesting + 1)));
    EXPECT_FALSE(PropertyList::xml(nestedLists(30000)));
    EXPECT_TRUE(log.contains("not written"));
}
