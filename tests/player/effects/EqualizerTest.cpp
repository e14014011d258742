/*
 * Feeds tones and hand-picked samples to the equalizer and compares the result with gains worked
 * out from its settings. A pair of bands drives one filter, whose output is scaled and added to
 * the signal, while the preamp step scales the level separately. The filters remember past
 * samples, so a new equalizer is made for each measurement. Buffers are changed in place and their
 * lengths are given in bytes.
 */
#include "player/effects/Equalizer.h"
#include "tests/player/effects/Signals.h"

#include <gtest/gtest.h>

namespace {

struct EqualizerDeleter {
    // The destroy function takes the address of a pointer; here that is the deleter's own
    // parameter, not the one inside the unique_ptr.
    void operator()(Equalizer* eq) const { equalizer_destroy(&eq); }
};
using EqualizerPtr = std::unique_ptr<Equalizer, EqualizerDeleter>;

EqualizerPtr make_equalizer(int32_t rate, EqualizerGains gains)
{
    EqualizerPtr eq(equalizer_create(rate));
    equalizer_set_gains(eq.get(), &gains);
    return eq;
}

// Output RMS over input RMS of a stereo tone, after the filters have settled.
double tone_gain(Equalizer* eq, double frequency, double amplitude)
{
    const int frames = 44100;
    std::vector<int16_t> in = signals::sine(frequency, amplitude, frames);
    std::vector<int16_t> out = in;
    equalizer_process(eq, 2, 16, out.data(), int32_t(out.size() * 2));
    // Only the second half second is measured, over the same range in both signals, so the
    // filters' start-up does not distort the ratio.
    return signals::rms(out, out.size() / 2, out.size()) / signals::rms(in, in.size() / 2, in.size());
}

} // namespace

TEST(Equalizer, WithoutGainsOnlyThePreampStepActs)
{
    const std::vector<int16_t> in = {10000, -10000, 32767, -32768, 0, 1};
    struct Case {
        int32_t enabled, preamp_step;
        std::vector<int16_t> out;
    };
    // The results show rounding towards minus infinity: 10000 becomes 10078.125 and then 10078,
    // while -10000 becomes -10078.125 and then -10079.
    const Case cases[] = {
        {1, 0, in},                                         // preamp exactly 1.0: untouched
        {0, 1, in},                                         // not enabled: untouched
        {1, 1, {10078, -10079, 32767, -32768, 0, 1}},      // x 1.0078125, saturating
    };
    for (const Case& c : cases) {
        EqualizerPtr eq = make_equalizer(44100, {c.enabled, c.preamp_step, {}});
        std::vector<int16_t> samples = in;
        equalizer_process(eq.get(), 2, 16, samples.data(), int32_t(samples.size() * 2));
        EXPECT_EQ(samples, c.out) << c.enabled << " " << c.preamp_step;
    }
}

TEST(Equalizer, TheFirstBandPairDoublesA60HzToneAndLeaves3kHzAlone)
{
    EqualizerPtr low = make_equalizer(44100, {1, 1, {100, 100}});
    // Two bands at 100 give the filter a gain of 1.0, so at 60 Hz the signal is added to itself
    // once. At 3 kHz the filter passes almost nothing and only the preamp's 1.0078 remains.
    EXPECT_NEAR(tone_gain(low.get(), 60, 8000), 2.0, 0.1);
    EqualizerPtr mid = make_equalizer(44100, {1, 1, {100, 100}});
    EXPECT_NEAR(tone_gain(mid.get(), 3000, 8000), 1.0078, 0.03);
}

TEST(Equalizer, FilterGainsAreThePairAveragesTruncated)
{
    // Bands 1 and 2 average to 1.5 hundredths in filter 0: 0.015 x 2^28 truncates to 4026531.
    // Against a filter gain of 0 the 60 Hz tone grows by 0.015 of the filter's own output.
    EqualizerPtr eq = make_equalizer(44100, {1, 0, {1, 2}});
    EqualizerPtr reference = make_equalizer(44100, {1, 0, {100, 100}});
    // Preamp step 0 is exactly 1.0, so subtracting 1 leaves just the filter's share. Averaging 1
    // and 2 as whole numbers would give 0.01, well outside the tolerance around 0.015.
    const double small = tone_gain(eq.get(), 60, 16000) - 1.0;
    // An amplitude of 16000 doubles to 32000, just short of saturation, which would otherwise
    // spoil the reference.
    const double full = tone_gain(reference.get(), 60, 16000) - 1.0;
    EXPECT_NEAR(small / full, 4026531.0 / (1 << 28), 0.001);
}

TEST(Equalizer, FullScaleWithLargeGainsSaturatesWithoutWrapping)
{
    // Filter 0 at gain 7 adds seven times a 60 Hz tone to itself.
    EqualizerPtr eq = make_equalizer(44100, {1, 1, {700, 700}});
    std::vector<int16_t> in = signals::sine(60, 32767, 44100);
    std::vector<int16_t> out = in;
    equalizer_process(eq.get(), 2, 16, out.data(), int32_t(out.size() * 2));
    int checked = 0;
    for (size_t i = out.size() / 2; i < out.size(); ++i) {
        // The total gain is about 8, so an input of 8000 already reaches 64000. Samples nearer
        // zero may stay within range and have no fixed expected value.
        if (std::abs(in[i]) < 8000)
            continue;
        ASSERT_EQ(out[i], in[i] > 0 ? 32767 : -32768) << i;
        ++checked;
    }
    // Guards against passing with nearly everything skipped; the loop visits 44100 samples.
    EXPECT_GT(checked, 10000);
}

TEST(Equalizer, EightBitSamplesAreCentredOn128)
{
    EqualizerPtr eq = make_equalizer(44100, {1, 1, {}});
    // Gain applies to the distance from 128: 200 is 72 above it, and 72.56 truncates back to 72.
    // Scaling the raw byte would give 201 instead. The extremes 255 and 0 must not wrap.
    std::vector<uint8_t> samples = {128, 255, 0, 200};
    equalizer_process(eq.get(), 1, 8, samples.data(), int32_t(samples.size()));
    EXPECT_EQ(samples, (std::vector<uint8_t>{128, 255, 0, 200}));
}

TEST(Equalizer, ATrailingPartialFrameAndBadArgumentsAreLeftAlone)
{
    EqualizerPtr eq = make_equalizer(48000, {1, 1, {}});
    std::vector<int16_t> samples = {10000, 10000, 10000};
    // Six bytes hold one stereo frame of four bytes and half of another, so the third sample stays
    // as it was.
    equalizer_process(eq.get(), 2, 16, samples.data(), 6);
    EXPECT_EQ(samples, (std::vector<int16_t>{10078, 10078, 10000}));
    equalizer_process(eq.get(), 0, 16, samples.data(), 6);
    equalizer_process(eq.get(), 2, 16, nullptr, 6);
    equalizer_process(nullptr, 2, 16, samples.data(), 6);
    EXPECT_EQ(equalizer_set_gains(nullptr, nullptr), nullptr);
    Equalizer* gone = nullptr;
    equalizer_destroy(&gone);
}
