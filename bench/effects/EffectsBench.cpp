// Each effect slot, the voice chain of all of them and a two-track mix, on 1024-frame blocks of
// 44.1 kHz stereo.
// "realtime" is how many seconds of sound one second of one core processes.
#include "player/effects/AudioEffect.h"
#include "player/effects/TwoTrackMix.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// At this rate a block of 1024 frames lasts 1024 / 44100 s, about 23.2 ms.
constexpr int kRate = 44100;
constexpr int kFrames = 1024;

// The fixed seed gives each benchmark the same samples. Left and right are equal, and a peak of
// 9000 with noise of deviation 800 stays far inside the 16-bit range.
std::vector<int16_t> noisy_tone()
{
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 800.0);
    std::vector<int16_t> block(2 * kFrames);
    for (int i = 0; i < kFrames; ++i)
        block[2 * i] = block[2 * i + 1] =
            static_cast<int16_t>(9000 * std::sin(2 * M_PI * 440 * i / kRate) + noise(random));
    return block;
}

// Lays out the parameter words: 4, the size of the values in bytes, the type, then the values.
// block(0, {3}) gives 4, 4, 0, 3, and the ten equaliser values give a second word of 40.
EffectParams block(int32_t type, std::vector<int32_t> values)
{
    EffectParams p{{4, int32_t(values.size() * 4), type}};
    p.words.insert(p.words.end(), values.begin(), values.end());
    return p;
}

// Returns the effect it was given, so creation and setup fit in one expression. Noise suppression
// takes the default branch and runs as created.
AudioEffect* configured(AudioEffect* effect, int kind)
{
    switch (kind) {
    case AUDIO_EFFECT_REVERB:
        audio_effect_set(effect, block(0, {6, 100, 70}));
        break;
    case AUDIO_EFFECT_EQUALIZER:
        audio_effect_set(effect, block(0, {58, 58, 58, 42, 25, 0, -42, -58, -83, -67}));
        break;
    case AUDIO_EFFECT_PITCH_TEMPO:
    case AUDIO_EFFECT_VOICE_PITCH_TEMPO:
        audio_effect_set(effect, block(0, {3}));
        break;
    default:
        break;
    }
    return effect;
}

// Each iteration stands for one block. If 1000 iterations fit in a second, "realtime" is 1000 *
// 1024 / 44100, about 23.2. Items are single samples, hence the 2 for the channels.
void count(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kFrames * 2);
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * kFrames / kRate, benchmark::Counter::kIsRate);
}

// Builds the chain in the order of `kinds` and passes one block through it in that order, each
// effect working on the buffer the one before it left.
void run(benchmark::State& state, const std::vector<int>& kinds)
{
    std::vector<AudioEffect*> chain;
    for (int kind : kinds)
        chain.push_back(configured(audio_effect_create(kind, kRate, 2), kind));
    const std::vector<int16_t> input = noisy_tone();
    std::vector<int16_t> samples;
    for (auto _ : state) {
        // The effects may write into the block, so each pass starts from the clean input;
        // otherwise they would process their own output again and again.
        samples = input;
        int32_t bytes = int32_t(samples.size() * 2);
        for (AudioEffect* effect : chain) {
            int16_t* fresh = nullptr;
            // `bytes` is both the input length and where the effect puts its new one, 4096 at the
            // start of a pass. `fresh` is reset to null for each effect, so only a buffer handed
            // out by this call is freed.
            audio_effect_process(effect, samples.data(), bytes, &fresh, &bytes);
            if (fresh) // a longer block from the pitch stage: keep the block's length
                std::free(fresh);
        }
        benchmark::DoNotOptimize(samples.data());
    }
    for (AudioEffect* effect : chain)
        audio_effect_destroy(effect);
    count(state);
}

void BM_Reverb(benchmark::State& state) { run(state, {AUDIO_EFFECT_REVERB}); }
void BM_Equalizer(benchmark::State& state) { run(state, {AUDIO_EFFECT_EQUALIZER}); }
void BM_PitchTempo(benchmark::State& state) { run(state, {AUDIO_EFFECT_PITCH_TEMPO}); }
void BM_NoiseSuppression(benchmark::State& state) { run(state, {AUDIO_EFFECT_NOISE_SUPPRESSION}); }
void BM_FullChain(benchmark::State& state)
{
    // The pitch stage belongs at the end: run() hands a changed length on to the next effect,
    // while `samples` keeps its 2048 samples.
    run(state, {AUDIO_EFFECT_NOISE_SUPPRESSION, AUDIO_EFFECT_REVERB, AUDIO_EFFECT_EQUALIZER,
                AUDIO_EFFECT_PITCH_TEMPO});
}

// A song with its voice track: the equaliser on the song, the voice kinds on the voice.
void BM_TwoTrackMix(benchmark::State& state)
{
    TwoTrackMix mix(kRate, 2);
    configured(mix.addMainEffect(AUDIO_EFFECT_EQUALIZER), AUDIO_EFFECT_EQUALIZER);
    for (int kind : {AUDIO_EFFECT_NOISE_SUPPRESSION, AUDIO_EFFECT_REVERB, AUDIO_EFFECT_VOICE_PITCH_TEMPO})
        configured(mix.addSecondEffect(kind), kind);
    const std::vector<int16_t> input = noisy_tone();
    std::vector<int16_t> main, second;
    for (auto _ : state) {
        // Both tracks are refilled for each pass, for the same reason as in run().
        main = input;
        second = input;
        mix.mix(main.data(), int32_t(main.size() * 2), second.data(), int32_t(second.size() * 2));
        benchmark::DoNotOptimize(main.data());
    }
    // The two tracks count as one block of sound, since they play at the same time.
    count(state);
}

} // namespace

BENCHMARK(BM_Reverb);
BENCHMARK(BM_Equalizer);
BENCHMARK(BM_PitchTempo);
BENCHMARK(BM_NoiseSuppression);
BENCHMARK(BM_FullChain);
BENCHMARK(BM_TwoTrackMix);
