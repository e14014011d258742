/*
 * Points the bundle at a temporary folder, fills it with a few files, and checks which names
 * resolve to a path and which give nothing, then reads the version values from the Info.plist
 * written there.
 */
#include "TempHome.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace lumora;

class BundleTest : public testing::Test {
protected:
    // The bundle folder is set for the whole process, so later tests need it put back.
    void TearDown() override { AppFolders::setBundle(LUMORA_SOURCE_DIR "/resources"); }
    TempHome folder;
};

TEST_F(BundleTest, FindsResourcesByNameAndTypeInsideTheBundleOnly)
{
    AppFolders::setBundle(folder.path() / "bundle");
    auto emoji = folder.path() / "bundle/VARuz_ADA_Vavazu.bundle/EmojiSource/EmojiMap_ch.plist";
    ASSERT_TRUE(writeFileAtomically(emoji, std::string("x")));
    // Lies beside the bundle, so "../secret" and the absolute path below both name an existing
    // file and must still be refused.
    ASSERT_TRUE(writeFileAtomically(folder.path() / "secret.ini", std::string("x")));
    ASSERT_TRUE(PropertyList::write(folder.path() / "bundle/Info.plist",
                                    {{"CFBundleShortVersionString", "1.1.0"}, {"CFBundleVersion", "110"}}));

    EXPECT_EQ(Bundle::pathForResource("VARuz_ADA_Vavazu.bundle/EmojiSource/EmojiMap_ch", "plist"), emoji);
    EXPECT_EQ(Bundle::pathForResource("VARuz_ADA_Vavazu.bundle/EmojiSource/EmojiMap_ch.plist", ""), emoji);
    EXPECT_FALSE(Bundle::pathForResource("ChannelIdConfig", "ini"));
    EXPECT_FALSE(Bundle::pathForResource("../secret", "ini"));
    EXPECT_FALSE(Bundle::pathForResource((folder.path() / "secret").string(), "ini"));
    EXPECT_FALSE(Bundle::pathForResource("VARuz_ADA_Vavazu.bundle", ""));

    EXPECT_EQ(Bundle::shortVersionString(), "1.1.0");
    EXPECT_EQ(Bundle::bundleVersion(), "110");
    // The Info.plist above has no identifier, which reads as an empty string.
    EXPECT_EQ(Bundle::bundleIdentifier(), "");
}
