/*
 * Checks the transform against a direct sum, then the noise suppressor that is built around
 * overlapping windows. The suppressor takes sample counts rather than frames or bytes, appends
 * finished hops to the output vector and keeps unfinished input for its next call. Output
 * therefore starts late in count but not in position: sample i of the output matches sample i of
 * the input. Its noise estimate needs time to settle, so the quality tests ignore the opening
 * seconds.
 */
#include "player/effects/FFT.h"
#include "player/effects/NoiseSuppressor.h"
#include "tests/player/effects/Signals.h"

#include <gtest/gtest.h>

#include <complex>

namespace {

struct SuppressorDeleter {
    void operator()(NoiseSuppressor* ns) const { noise_suppressor_destroy(ns); }
};
using Suppressor = std::unique_ptr<NoiseSuppressor, SuppressorDeleter>;

std::vector<int16_t> run(NoiseSuppressor* ns, const std::vector<int16_t>& in, size_t block)
{
    std::vector<int16_t> out;
    // The last block may be shorter than the others. Whatever the suppressor still holds at the
    // end is not flushed, so the result can be shorter than the input.
    for (size_t i = 0; i < in.size(); i += block)
        noise_suppressor_process(ns, in.data() + i, int32_t(std::min(block, in.size() - i)), out);
    return out;
}

// Signal power over the power of what differs from it, in dB, from `begin` on.
double snr(const std::vector<int16_t>& clean, const std::vector<int16_t>& heard, size_t begin)
{
    double signal = 0, error = 0;
    // Bounded by the processed signal, which may be the shorter one. Samples are compared at equal
    // indices, so even a small delay would count as error.
    for (size_t i = begin; i < heard.size(); ++i) {
        signal += double(clean[i]) * clean[i];
        error += double(heard[i] - clean[i]) * (heard[i] - clean[i]);
    }
    return 10 * std::log10(signal / error);
}

} // namespace

TEST(FFT, MatchesADirectTransformAndInvertsBack)
{
    const int n = 16;
    FFT fft(n);
    std::vector<int16_t> input = signals::noise(3000, 2 * n);
    std::vector<FFTComplex> data(n);
    for (int i = 0; i < n; ++i)
        data[i] = {input[2 * i], input[2 * i + 1]};

    std::vector<FFTComplex> forward = data;
    fft.transform(forward.data(), 1);
    for (int k = 0; k < n; ++k) {
        std::complex<double> sum;
        // Direct sum with a negative exponent and no scaling, which fixes both the sign and the
        // size expected of direction 1.
        for (int j = 0; j < n; ++j)
            sum += std::complex<double>(data[j].re, data[j].im) * std::polar(1.0, -2 * M_PI * j * k / n);
        EXPECT_NEAR(forward[k].re, sum.real(), 8.0) << k;
        EXPECT_NEAR(forward[k].im, sum.imag(), 8.0) << k;
    }

    // Direction -1 must include the division by n, since the original values are expected back and
    // not 16 times them.
    fft.transform(forward.data(), -1);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(forward[i].re, data[i].re, 2.0) << i;
        EXPECT_NEAR(forward[i].im, data[i].im, 2.0) << i;
    }
}

TEST(NoiseSuppressor, CallsReturnWholeHopsAndKeepTheRestForTheNextCall)
{
    struct Case {
        uint32_t rate;
        int channels;
        std::vector<int32_t> calls;    // samples handed in
        std::vector<size_t> produced; // samples handed back
    };
    // A hop comes out whenever a full window N is buffered, and then H frames are dropped. In the
    // last row 1152 frames give one hop and leave 640; the next calls see 1792, 1920 and 2048
    // frames and give 2, 2 and 3 hops, the last being 3 x 512 x 2 = 3072 samples.
    const Case cases[] = {
        {44100, 2, {2048, 2048, 2048}, {1024, 2048, 2048}}, // N 1024, H 512, stereo frames
        {44100, 1, {256, 1024}, {0, 512}},                  // short call: kept for the next
        {22050, 1, {1024, 1024}, {768, 1024}},              // N 512, H 256
        {44100, 2, {2304, 2304, 2304, 2304}, {1024, 2048, 2048, 3072}}, // 1152 frames: the 4th gives more
    };
    for (const Case& c : cases) {
        Suppressor ns(noise_suppressor_create(c.rate, c.channels));
        std::vector<int16_t> in = signals::noise(1000, 4096);
        for (size_t i = 0; i < c.calls.size(); ++i) {
            // A new vector for each call, because output is appended and the size would otherwise
            // add up.
            std::vector<int16_t> out;
            noise_suppressor_process(ns.get(), in.data(), c.calls[i], out);
            EXPECT_EQ(out.size(), c.produced[i]) << c.rate << " call " << i;
        }
    }
}

TEST(NoiseSuppressor, SilenceAndOppositeChannelsComeOutSilent)
{
    Suppressor mono(noise_suppressor_create(44100, 1));
    std::vector<int16_t> out = run(mono.get(), std::vector<int16_t>(8192, 0), 1024);
    EXPECT_EQ(out, std::vector<int16_t>(out.size(), 0));

    Suppressor stereo(noise_suppressor_create(44100, 2));
    std::vector<int16_t> in = signals::sine(440, 20000, 4096);
    // The right channel is the negated left, so their sum is 0 in each frame and a mix of the two
    // is silent.
    for (size_t i = 1; i < in.size(); i += 2)
        in[i] = static_cast<int16_t>(-in[i - 1]);
    out = run(stereo.get(), in, 2048);
    // 4096 frames hold (4096 - 1024) / 512 + 1 = 7 hops, which is 3584 frames. Checking the size
    // first keeps an empty result from passing as silence.
    ASSERT_EQ(out.size(), 2 * 3584u);
    EXPECT_EQ(out, std::vector<int16_t>(out.size(), 0));
}

TEST(NoiseSuppressor, StationaryNoiseIsPushedDownOnceTheEstimateSettles)
{
    Suppressor ns(noise_suppressor_create(44100, 1));
    std::vector<int16_t> in = signals::noise(2000, 44100 * 3);
    std::vector<int16_t> out = run(ns.get(), in, 1024);
    const size_t settled = 44100;
    // Both ranges end at the output's size, as the input is longer by the part still held back.
    EXPECT_LT(signals::rms(out, settled, out.size()), signals::rms(in, settled, out.size()) / 4);
}

TEST(NoiseSuppressor, ANoisyToneInBurstsComesOutCleaner)
{
    // A 500 Hz tone that sounds for a quarter second in every second, over steady noise.
    const size_t length = 44100 * 6;
    std::vector<int16_t> clean(length, 0);
    for (size_t i = 0; i < length; ++i)
        if (i % 44100 > 22050 && i % 44100 < 33075)
            clean[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 500 * i / 44100.0));
    std::vector<int16_t> noise = signals::noise(1500, length);
    std::vector<int16_t> noisy(length);
    // The sum stays within 16 bits: the tone peaks at 8000, leaving over 16 standard deviations of
    // noise as headroom.
    for (size_t i = 0; i < length; ++i)
        noisy[i] = static_cast<int16_t>(clean[i] + noise[i]);

    Suppressor ns(noise_suppressor_create(44100, 1));
    std::vector<int16_t> out = run(ns.get(), noisy, 1024);
    // Two seconds cover two pauses and bursts, giving the estimate time to learn the noise without
    // the tone.
    const size_t settled = 44100 * 2;
    const double before = snr(clean, noisy, settled), after = snr(clean, out, settled);
    RecordProperty("snr_in_db", std::to_string(before));
    RecordProperty("snr_out_db", std::to_string(after));
    // The tone has a power of 32 million for a quarter of the time against noise of 2.25 million,
    // so the input is at about 5.5 dB and the output must exceed about 15.5 dB.
    EXPECT_GT(after, before + 10.0) << before << " dB -> " << after << " dB";
}

TEST(NoiseSuppressor, BadArgumentsProduceNothing)
{
    EXPECT_EQ(noise_suppressor_create(0, 1), nullptr);
    Suppressor ns(noise_suppressor_create(1000, 1)); // band wider than the spectrum
    std::vector<int16_t> out;
    noise_suppressor_process(ns.get(), nullptr, 100, out);
    noise_suppressor_process(ns.get(), nullptr, -1, out);
    noise_suppressor_process(nullptr, nullptr, 0, out);
    std::vector<int16_t> in = signals::noise(1000, 4096);
    noise_suppressor_process(ns.get(), in.data(), 4096, out);
    // Fifteen hops of 256 from windows of 512. An exact count also shows that the rejected calls
    // neither added output nor left samples buffered.
    EXPECT_EQ(out.size(), 3840u);
}
