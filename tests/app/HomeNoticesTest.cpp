// What a launch that cannot have its home tells the user: the console the whole account (the
// folder, the holder's process, what failed), the box the user's words only, under a title, and
// a box only when it would have shown a window and its link was not handed to the running one
// (whose opening it answers).
#include "app/HomeNotices.h"

#include <gtest/gtest.h>

namespace {

// The console's words: the program's prefix, English, a folder, a process.
void expectTheUsersWordsOnly(const lumora::StartupNotice& notice)
{
    EXPECT_EQ(notice.title, "提示");
    for (const char* consoleWord : {"lumora", "/", "process", "home folder", "cannot"})
        EXPECT_EQ(notice.message.find(consoleWord), std::string::npos) << notice.message;
}

} // namespace

TEST(HomeNotices, AHomeInUseSaysTheWholeStoryOnTheConsoleAndTheUsersWordsInABox)
{
    const std::string home = "/home/u/" + std::string(2000, 'x');
    struct Case {
        bool windowed;
        bool handed;
        bool inABox;
        const char* message;
        const char* console;
    } cases[] = {
        {true, false, true, "已有一个程序在使用这个数据目录，请使用已打开的窗口。", "use its open window"},
        {true, true, false, "已有一个程序在使用这个数据目录，链接已交给已打开的窗口。", "the link was handed to its window"},
        {false, false, false, "已有一个程序在使用这个数据目录，请使用已打开的窗口。", "use its open window"},
        {false, true, false, "已有一个程序在使用这个数据目录，链接已交给已打开的窗口。", "the link was handed to its window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "windowed " << c.windowed << ", handed " << c.handed);
        const auto notice = lumora::homeInUseNotice(home, "4242", c.windowed, c.handed);
        EXPECT_EQ(notice.inABox, c.inABox);
        EXPECT_EQ(notice.message, c.message);
        expectTheUsersWordsOnly(notice);
        EXPECT_NE(notice.console.find(std::string("lumora: ") + c.message + "\n"), std::string::npos) << notice.console;
        EXPECT_NE(notice.console.find(c.console), std::string::npos) << notice.console;
        EXPECT_NE(notice.console.find(home + " is in use by another lumora (process 4242)"), std::string::npos);
    }
    EXPECT_EQ(lumora::homeInUseNotice("/h", "", false, false).console.find("process"), std::string::npos)
        << "an unknown holder is not named";
}

TEST(HomeNotices, AnUnusableHomeKeepsWhatFailedOnTheConsole)
{
    const auto notice = lumora::homeUnusableNotice("cannot lock /home/u/.lumora/lumora.lock: Permission denied", true);
    EXPECT_TRUE(notice.inABox);
    EXPECT_EQ(notice.console, "lumora: cannot lock /home/u/.lumora/lumora.lock: Permission denied\n");
    EXPECT_FALSE(notice.message.empty());
    expectTheUsersWordsOnly(notice);
    EXPECT_FALSE(lumora::homeUnusableNotice("cannot make the home folder /x", false).inABox);
}
