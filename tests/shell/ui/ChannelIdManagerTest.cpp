/*
 * Checks how the channel, server and heart texts are read from an INI file. Each parameterised
 * case puts its own file into the caches folder, builds a manager on that path and compares the
 * three answers, where an empty optional stands for a value the file does not hold. The shared
 * instance is checked separately, as it takes no path from the test.
 */
#include "shell/ui/ChannelIdManager.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"

#include <gtest/gtest.h>

namespace {

using Text = std::optional<std::string>;

TEST(ChannelIdManager, SharedInstanceReadsTheBundleFileOnce)
{
    ChannelIdManager& first = ChannelIdManager::shareChannelIdManager();
    EXPECT_EQ(&first, &ChannelIdManager::shareChannelIdManager());
    EXPECT_EQ(first.channelString(), Text("1009"));
    EXPECT_TRUE(first.serverString());
    EXPECT_TRUE(first.heartString());
}

struct FileCase {
    const char* name;
    const char* content; // nullptr: no file at all
    Text channel, server, heart;
};

class ChannelFile : public testing::TestWithParam<FileCase> {};

TEST_P(ChannelFile, AnswersOnlyWhatTheFileHolds)
{
    const FileCase& c = GetParam();
    const auto path = lumora::AppFolders::caches() / (std::string(c.name) + ".ini");
    if (c.content) {
        // ASSERT ends the case when the file cannot be written; otherwise the empty answers some
        // cases expect could pass for the wrong reason.
        ASSERT_TRUE(lumora::writeFileAtomically(path, std::string(c.content)));
    }
    const ChannelIdManager manager(path);
    EXPECT_EQ(manager.channelString(), c.channel);
    EXPECT_EQ(manager.serverString(), c.server);
    EXPECT_EQ(manager.heartString(), c.heart);
}

// Each name becomes a file name and a test suffix, so names must be unique and hold only letters,
// digits or underscores. The utf8 content begins with a byte order mark, which must not hide the
// [Channel] section behind it.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelFile, testing::Values(
    FileCase{"whole", "[Channel]\nchannel=1009\n[Address]\nserver=s.example\nheart=h:1\n", "1009", "s.example", "h:1"},
    FileCase{"noAddress", "[Channel]\nchannel = 1009\n", "1009", {}, {}},
    FileCase{"noChannelKey", "[Channel]\nother=1\n[Address]\nserver=s\n", {}, "s", {}},
    FileCase{"utf8", "\xEF\xBB\xBF[Channel]\nchannel=渠道七\n", "渠道七", {}, {}},
    FileCase{"empty", "", {}, {}, {}},
    FileCase{"missing", nullptr, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChannelIdManager, NoPathAnswersNothing)
{
    const ChannelIdManager manager(std::nullopt);
    EXPECT_FALSE(manager.channelString());
}

} // namespace
