// A kept story reads back as it was written, and a list that says what no story has is refused
// with the line it is on, rather than played as another story.
#include "KeptStories.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Writes a story with nine different steps, reads it back and compares. Equal texts cover the
// fields that are written, but a field the writer dropped would be missing from both texts, so
// some values are also checked in the steps themselves.
TEST(KeptStoriesTest, AStoryReadsBackAsItWasWritten)
{
    KeptStory story{42, "told 已成功 of a rose never taken", {kRareOrders[0], kRareOrders[3]}, {}};
    // The returned reference points into the vector, and the next push_back may move its steps.
    // Each step is therefore filled in before another is added.
    auto step = [&](StoryStep::Kind kind, int64_t at) -> StoryStep& {
        story.steps.push_back({});
        story.steps.back().kind = kind;
        story.steps.back().atMs = at;
        return story.steps.back();
    };
    step(StoryStep::Login, 0).account = "A";
    StoryStep& send = step(StoryStep::Send, 1200);
    send.item = 1;
    send.anyway = false;
    send.answerMs = 3100;
    StoryStep& elsewhere = step(StoryStep::Elsewhere, 1300);
    elsewhere.account = "B";
    // Negative and fractional, to show that the sign and the fraction both survive.
    elsewhere.coins = -7.5;
    step(StoryStep::Kill, 1400).relaunchMs = 9000;
    StoryStep& gifts = step(StoryStep::FreeSend, 1500);
    gifts.item = kLuckyBoxItem;
    gifts.count = 9;
    StoryStep& payment = step(StoryStep::Pay, 1600);
    // A payment with both of its optional fields set, so that each is written and read.
    payment.coins = 500;
    payment.lies = true;
    payment.doneMs = 2500;
    step(StoryStep::CloseScreen, 1700);
    step(StoryStep::Hiccup, 1800).lastsMs = 4000;
    StoryStep& theirs = step(StoryStep::StorageElsewhere, 1900);
    theirs.account = "B";
    theirs.item = kLuckyBoxItem - 1;
    theirs.count = 10;

    std::istringstream text(keptText(story));
    std::string error;
    const auto read = readKeptStories(text, error);
    // Must stop the test here: after an error the list is empty and read[0] would not exist.
    ASSERT_EQ(error, "");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].seed, 42u);
    EXPECT_EQ(read[0].broke, story.broke);
    EXPECT_EQ(read[0].reaches, story.reaches);
    EXPECT_EQ(keptText(read[0]), keptText(story));
    ASSERT_EQ(read[0].steps.size(), story.steps.size());
    // The indexes follow the order in which the steps were added: 2 is Elsewhere, 5 is Pay, 7 is
    // Hiccup and 8 is StorageElsewhere.
    EXPECT_EQ(read[0].steps[2].coins, -7.5);
    EXPECT_FALSE(read[0].steps[1].anyway);
    EXPECT_TRUE(read[0].steps[5].lies);
    EXPECT_EQ(read[0].steps[5].doneMs, 2500);
    EXPECT_EQ(read[0].steps[7].lastsMs, 4000);
    EXPECT_EQ(read[0].steps[8].count, 10);
}

TEST(KeptStoriesTest, WhatNoStoryHasIsRefusedWithItsLine)
{
    const std::string story = "story 7: broke\n  reaches " + std::string(kRareOrders[0]) + "\n  0 login account=A\n";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {story + "  10 dance\n", "line 4: no step is called \"dance\""},
        {story + "  10 send item=钻石\n", "line 4: a field no step has, or a value it cannot take: \"item=钻石\""},
        {story + "  later look\n", "line 4: a step is a time in ms and a kind: \"later look\""},
        {story + "  10 kill relaunch=soon\n", "line 4: a field no step has, or a value it cannot take: \"relaunch=soon\""},
        {story + "  reaches a kill at noon\n", "line 4: no rare order is \"a kill at noon\""},
        {"  0 login account=A\n", "line 1: a story's line before any story"},
        {"story seven: broke\n", "line 1: a story starts \"story <seed>: what it broke\""},
        {"# a note\nstory 7: broke\n  0 login account=A\n", "line 2: a kept story names the orders it reaches and holds its steps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream text(c.text);
        std::string error;
        // Nothing is returned even where a good story comes before the bad line.
        EXPECT_TRUE(readKeptStories(text, error).empty());
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
