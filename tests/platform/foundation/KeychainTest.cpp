/*
 * Exercises the password store against a temporary home. Items are found by service and account
 * together and are kept in one property list, nested as service, then account, then password.
 * Besides the plain calls, the tests cover a file that cannot be parsed and a disk that refuses a
 * write, where what the store answers runs ahead of the file until a later store succeeds.
 */
#include "TempHome.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WriteRetry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

using namespace lumora;

TEST(Keychain, ItemsPersistPrivatelyByServiceAndAccount)
{
    TempHome home;
    EXPECT_FALSE(Keychain::password("RADOzozu", "appkey"));
    EXPECT_TRUE(Keychain::addPassword("DEVICE-1", "RADOzozu", "appkey"));
    EXPECT_FALSE(Keychain::addPassword("DEVICE-2", "RADOzozu", "appkey")); // add never replaces
    EXPECT_TRUE(Keychain::addPassword("", "RADOzozu", "other"));
    EXPECT_EQ(Keychain::password("RADOzozu", "appkey"), "DEVICE-1");
    EXPECT_EQ(Keychain::password("RADOzozu", "other"), ""); // an empty password is still an item
    EXPECT_FALSE(Keychain::password("other", "appkey"));

    EXPECT_TRUE(Keychain::setPassword("DEVICE-3", "RADOzozu", "appkey"));
    EXPECT_EQ(Keychain::password("RADOzozu", "appkey"), "DEVICE-3");
    EXPECT_TRUE(Keychain::deletePassword("RADOzozu", "appkey"));
    // The first delete removed the item, so a second one finds nothing and returns false.
    EXPECT_FALSE(Keychain::deletePassword("RADOzozu", "appkey"));
    EXPECT_FALSE(Keychain::password("RADOzozu", "appkey"));

    struct stat info {};
    ASSERT_EQ(::stat((home.path() / "Library/Keychains/keychain.plist").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Keychain, ADamagedFileIsNeitherReadNorOverwritten)
{
    TempHome home;
    auto file = home.path() / "Library/Keychains/keychain.plist";
    ASSERT_TRUE(writeFileAtomically(file, std::string("not a plist"), 0600));
    EXPECT_FALSE(Keychain::password("s", "a"));
    // Storing fails rather than starting a new list, which would lose whatever the unreadable file
    // held.
    EXPECT_FALSE(Keychain::setPassword("p", "s", "a"));
    auto bytes = readWholeFile(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "not a plist");
}

// A password the disk refused is the newest state: a later store that takes starts from it, and
// the file ends with both items, also after the retry.
TEST(Keychain, APasswordTheDiskRefusedIsKeptByALaterStoreThatTakes)
{
    TempHome home;
    // Waiting retries are shared by the process, so any left from an earlier test would spoil the
    // count at the end.
    WriteRetry::reset();
    simulateFullDiskUnder(home.path());
    EXPECT_FALSE(Keychain::setPassword("first", "lumora", "anchor"));
    simulateFullDiskUnder({});
    // The refused password is already the one read back, although the call that set it returned
    // false.
    EXPECT_EQ(Keychain::password("lumora", "anchor"), "first");
    EXPECT_TRUE(Keychain::setPassword("second", "lumora", "guest"));

    const nlohmann::json both = {{"lumora", {{"anchor", "first"}, {"guest", "second"}}}};
    const auto file = home.path() / "Library/Keychains/keychain.plist";
    EXPECT_EQ(PropertyList::read(file), both);
    RunLoop::main().runPending();
    // Lets a full interval pass so that a retry of the refused write comes due: it must not put
    // back a list with the first item alone.
    RunLoop::main().advance(WriteRetry::kInterval);
    EXPECT_EQ(PropertyList::read(file), both);
    EXPECT_EQ(WriteRetry::waiting(), 0u);
}
