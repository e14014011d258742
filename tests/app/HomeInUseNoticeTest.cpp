// What a second launch on a home in use tells the user: a window of its own only when it would have
// shown a window and its link was not handed to the running one (whose opening it answers).
#include "app/HomeInUseNotice.h"

#include <gtest/gtest.h>

TEST(HomeInUseNotice, AMessageBoxOnlyWhenWindowedAndNoLinkWasHandedOver)
{
    struct Case {
        bool windowed;
        bool handed;
        bool inABox;
        const char* says;
    } cases[] = {
        {true, false, true, "use its open window"},
        {true, true, false, "the link was handed to its window"},
        {false, false, false, "use its open window"},
        {false, true, false, "the link was handed to its window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "windowed " << c.windowed << ", handed " << c.handed);
        const auto notice = lumora::homeInUseNotice("/home/u/.lumora", "4242", c.windowed, c.handed);
        EXPECT_EQ(notice.inABox, c.inABox);
        EXPECT_NE(notice.text.find(c.says), std::string::npos) << notice.text;
        EXPECT_NE(notice.text.find("/home/u/.lumora is in use by another lumora (process 4242)"), std::string::npos);
    }
}
