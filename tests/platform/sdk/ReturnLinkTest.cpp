/*
 * Checks that a link written as a URL reads back unchanged, and that malformed texts give no link
 * at all.
 */
#include "platform/sdk/ReturnLink.h"

#include <gtest/gtest.h>

using lumora::ReturnLink;

TEST(ReturnLink, ValuesWithSeparatorsAndChineseSurviveTheRoundTrip)
{
    // Unescaped, the & inside extInfo would end the value early and make roomId a field of its
    // own.
    ReturnLink link{"wxapp", "showmessage", {{"extInfo", "lumora://h/?action=openLive&roomId=1 2"}, {"t", "分享"}}};
    auto read = ReturnLink::parse(link.url());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->scheme, "wxapp");
    EXPECT_EQ(read->action, "showmessage");
    EXPECT_EQ(read->fields, link.fields);
}

TEST(ReturnLink, RefusesTextsThatAreNoLinkOrCarryBrokenEscapes)
{
    for (const char* text : {"", "no scheme", "://x", "a://b?x=%4", "a://b?x=%zz", "a://b?%=1"})
        EXPECT_FALSE(ReturnLink::parse(text)) << text;
    auto bare = ReturnLink::parse("a://b?flag&x=");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->field("flag"), "");
    // field() gives an empty string for an empty and for a missing name alike; the count tells
    // them apart.
    EXPECT_EQ(bare->fields.count("flag"), 1u);
    EXPECT_EQ(bare->field("missing"), "");
}
