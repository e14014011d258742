/*
 * Checks the shared audio session through the notifications it posts. The fixture resets the
 * session, subscribes to route changes and interruptions, and appends what arrives to one list in
 * order of arrival. The tests then change the route or interrupt the session and compare that list
 * with the resulting route. Some notifications wait for the main run loop, so the tests run it
 * before they count.
 */
#include "platform/media/AVAudioSession.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

struct Heard {
    std::string name;
    unsigned value;
};

class AVAudioSessionTest : public testing::Test {
protected:
    void SetUp() override
    {
        session.reset();
        for (const auto& [nameOf, keyOf] : {std::pair{AVAudioSessionRouteChangeNotification, AVAudioSessionRouteChangeReasonKey},
                                            std::pair{AVAudioSessionInterruptionNotification, AVAudioSessionInterruptionTypeKey}}) {
            // A lambda cannot capture structured bindings before C++20, so plain copies are
            // captured instead.
            const auto name = nameOf;
            const auto key = keyOf;
            NotificationCenter::defaultCenter().addObserver(this, [this, name, key](const Notification& note) {
                const unsigned* value = note.info<unsigned>(key);
                // 99 stands for a notification without a value under its key, so a missing reason
                // fails the comparison instead of being read through a null pointer.
                heard.push_back({name, value ? *value : 99u});
            }, name, &session);
        }
    }
    void TearDown() override
    {
        // The observer captures this fixture, so it must go before the fixture does. Removing it
        // first also keeps the reset below out of the list.
        NotificationCenter::defaultCenter().removeObserver(this);
        session.reset();
    }

    AVAudioSession& session = AVAudioSession::sharedInstance();
    std::vector<Heard> heard;
};

TEST_F(AVAudioSessionTest, SpeakerOverrideReplacesOnlyTheReceiverAndAnnouncesTheChange)
{
    session.changeRoute({{}, {{AVAudioSessionPortBuiltInReceiver, "Receiver"}}},
                        AVAudioSessionRouteChangeReasonCategoryChange);
    session.overrideOutputAudioPort(AVAudioSessionPortOverride::Speaker);
    EXPECT_EQ(session.currentRoute().outputs.at(0).portType, AVAudioSessionPortBuiltInSpeaker);
    // Only the category change has been heard so far. The override's own notification is held
    // until the run loop runs.
    EXPECT_EQ(heard.size(), 1u);
    RunLoop::main().runPending();

    // With headphones in, the override changes nothing that is heard, so nothing is announced.
    session.changeRoute({{}, {{AVAudioSessionPortHeadphones, "Headphones"}}},
                        AVAudioSessionRouteChangeReasonNewDeviceAvailable);
    session.overrideOutputAudioPort(AVAudioSessionPortOverride::None);
    RunLoop::main().runPending();
    EXPECT_EQ(session.currentRoute().outputs.at(0).portType, AVAudioSessionPortHeadphones);

    // The three are the category change, the override to the speaker and the new device. The
    // override to None added none.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[1].value, unsigned(AVAudioSessionRouteChangeReasonOverride));
    EXPECT_EQ(heard[2].value, unsigned(AVAudioSessionRouteChangeReasonNewDeviceAvailable));
}

TEST_F(AVAudioSessionTest, InterruptionsCarryTheirType)
{
    session.beginInterruption();
    session.endInterruption();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].name, AVAudioSessionInterruptionNotification);
    EXPECT_EQ(heard[0].value, unsigned(AVAudioSessionInterruptionTypeBegan));
    EXPECT_EQ(heard[1].value, unsigned(AVAudioSessionInterruptionTypeEnded));
}

} // namespace
} // namespace lumora
