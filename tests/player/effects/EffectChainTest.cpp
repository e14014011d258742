#include "player/effects/AudioEffect.h"
#include "player/effects/EffectChain.h"
#include "tests/player/effects/Signals.h"

#include <gtest/gtest.h>

// Five idle slots fill the chain; a sixth equaliser that would double a 60 Hz tone is handed
// back all the same but never runs.
TEST(EffectChain, ASixthSlotIsHandedBackButNeverRun)
{
    EffectChain chain(44100, 2);
    for (int i = 0; i < EffectChain::kSlots; ++i)
        audio_effect_enable(chain.add(AUDIO_EFFECT_EQUALIZER), 0);
    AudioEffect* sixth = chain.add(AUDIO_EFFECT_EQUALIZER);
    ASSERT_TRUE(sixth);
    EXPECT_EQ(audio_effect_set(sixth, EffectParams{{4, 40, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0}}), 0);

    const std::vector<int16_t> in = signals::sine(60, 8000, 1024);
    std::vector<int16_t> block = in;
    int32_t bytes = int32_t(block.size() * 2);
    EXPECT_EQ(chain.process(block.data(), &bytes), nullptr);
    EXPECT_EQ(bytes, int32_t(in.size() * 2));
    EXPECT_EQ(block, in);
    EXPECT_EQ(chain.add(99), nullptr);
}
