/*
 * Drives the audio player's session handling by changing the shared audio session's category,
 * route and interruption state, then reading what the player left behind. A route change goes in
 * through the session, and the main run loop is then drained so that a change caused by the
 * player's own override is settled before the checks. Results are read from the speaker flag, the
 * session, the log and a delegate that records what it is told.
 */
#include "player/front/IosAudioPlayer.h"

#include "player/recording/SpeakerFlag.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AVAudioSession.h"

#include <gtest/gtest.h>

namespace lumora::test {
namespace {

struct Interruptions : IosAudioPlayerDelegate {
    std::vector<int> states;
    void IosAudioPlayerBeginInterruptionWithState(IosAudioPlayer&, int state) override { states.push_back(state); }
    void IosAudioPlayerEndInterruptionWithState(IosAudioPlayer&, int state) override { states.push_back(state); }
};

class IosAudioPlayerTest : public testing::Test {
protected:
    // The session is one object for the whole process, so it is reset on both sides of each test.
    void SetUp() override { session.reset(); }
    void TearDown() override { session.reset(); }

    void plug(const std::string& port, AVAudioSessionRouteChangeReason reason)
    {
        session.changeRoute({{}, {{port, port}}}, reason);
        RunLoop::main().runPending(); // the override's own route change
    }

    AVAudioSession& session = AVAudioSession::sharedInstance();
    IosAudioPlayer manager;
};

struct RouteCase {
    std::string category;
    std::string port;
    bool throughSpeaker;
};

TEST_F(IosAudioPlayerTest, RouteDecisionFollowsTheOutputWhileRecording)
{
    const RouteCase cases[] = {
        // The receiver alone is overridden to the speaker, which then decides.
        {AVAudioSessionCategoryPlayAndRecord, AVAudioSessionPortBuiltInReceiver, true},
        {AVAudioSessionCategoryPlayAndRecord, AVAudioSessionPortHeadphones, false},
        {AVAudioSessionCategoryPlayAndRecord, AVAudioSessionPortBluetoothHFP, false},
        {AVAudioSessionCategoryPlayAndRecord, AVAudioSessionPortBuiltInSpeaker, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        session.reset();
        // The flag starts at the opposite of the expected answer: for headphones it starts at 1
        // and has to come back as 0, so a flag nobody wrote fails the check.
        speaker_flag_set(!c.throughSpeaker);
        manager.setUpAudioSession(c.category);
        plug(c.port, AVAudioSessionRouteChangeReasonNewDeviceAvailable);
        EXPECT_EQ(speaker_flag(), int(c.throughSpeaker));
        EXPECT_EQ(manager.hasHeadphone(), !c.throughSpeaker);
    }
    EXPECT_EQ(session.categoryOptions(), unsigned(AVAudioSessionCategoryOptionAllowBluetooth));
    EXPECT_TRUE(session.isActive());
}

TEST_F(IosAudioPlayerTest, PlaybackDropsTheSpeakerOverrideAndUnpluggingIsLogged)
{
    manager.setUpAudioSession(AVAudioSessionCategoryPlayAndRecord);
    plug(AVAudioSessionPortBuiltInReceiver, AVAudioSessionRouteChangeReasonCategoryChange);
    ASSERT_EQ(session.outputOverride(), AVAudioSessionPortOverride::Speaker);

    manager.setUpAudioSession(AVAudioSessionCategoryPlayback);
    // Capture starts after the category change, so only the unplugging can supply the message.
    LogCapture log;
    plug(AVAudioSessionPortBuiltInSpeaker, AVAudioSessionRouteChangeReasonOldDeviceUnavailable);
    EXPECT_EQ(session.outputOverride(), AVAudioSessionPortOverride::None);
    EXPECT_TRUE(log.contains("拔掉耳塞 in iosAudioPlayer"));
}

TEST_F(IosAudioPlayerTest, OneEndForEachBeginningAndNoneForAGoneDelegate)
{
    auto delegate = std::make_shared<Interruptions>();
    manager.setDelegate(delegate);
    session.endInterruption(); // never began here
    session.beginInterruption();
    session.endInterruption();
    session.endInterruption();
    // Of four calls only the middle two count: the first end has no beginning, and the last one's
    // beginning is already answered.
    EXPECT_EQ(delegate->states, (std::vector<int>{1, 0}));

    delegate.reset();
    session.beginInterruption(); // nobody to tell, nothing breaks
    EXPECT_TRUE(manager._isBeginInterruption());
}

} // namespace
} // namespace lumora::test
