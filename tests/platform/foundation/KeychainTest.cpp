#include "TempHome.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Keychain.h"

#include <gtest/gtest.h>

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
    EXPECT_FALSE(Keychain::setPassword("p", "s", "a"));
    auto bytes = readWholeFile(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "not a plist");
}
