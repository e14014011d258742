/*
 * Shifts the pitch of interleaved 16-bit blocks through SoundTouch and offers this to the effect
 * engine as a table of four functions. Init leaves a state object behind an opaque pointer, set
 * changes its factors, process feeds one block in and takes out what is ready, and destroy frees
 * the object. SoundTouch holds samples between calls, so a block can come back shorter or longer
 * than it went in.
 */
#include "player/effects/AudioEffectOps.h"
#include "player/effects/FixedPoint.h"

#include <SoundTouch.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// SoundTouch refuses more channels than this.
constexpr int32_t kMostSoundTouchChannels = 16;

struct SoundTouchEffect {
    int32_t bytes_per_frame = 0;
    int32_t pitch = 0; // semitones; 0 leaves the samples alone
    soundtouch::SoundTouch* touch = nullptr;
    std::vector<float> scratch; // SoundTouch's float samples
};

int32_t soundtouch_effect_init(void** data, int32_t rate, int32_t channels)
{
    // Stored in *data before the checks, so a failed init still leaves the object there for
    // destroy to release.
    auto* effect = new (std::nothrow) SoundTouchEffect();
    *data = effect;
    if (!effect || channels < 1 || channels > kMostSoundTouchChannels || rate <= 0)
        return -1;
    try {
        effect->touch = new soundtouch::SoundTouch();
        effect->touch->setChannels(channels);
        effect->touch->setSampleRate(rate);
        effect->touch->setRate(1.0);
        effect->touch->setTempo(1.0);
    } catch (const std::exception&) {
        return -1;
    }
    effect->touch->setSetting(SETTING_USE_QUICKSEEK, 1);
    effect->touch->setSetting(SETTING_USE_AA_FILTER, 1);
    effect->touch->setSetting(SETTING_SEQUENCE_MS, 40);
    effect->touch->setSetting(SETTING_SEEKWINDOW_MS, 15);
    effect->touch->setSetting(SETTING_OVERLAP_MS, 8);
    // Two bytes per 16-bit sample: stereo gives 4, and process halves it to get the channel count
    // back.
    effect->bytes_per_frame = 2 * channels;
    return 0;
}

// SoundTouch stalls on extreme factors and misbehaves at or below 0: two octaves either way,
// and rates and tempos from 0.1 to 10, are taken; other values change nothing.
bool accepted(int32_t type, int32_t value)
{
    return type == 0 ? value >= -24 && value <= 24 : value >= 10 && value <= 1000;
}

// Type 0: pitch in semitones; type 1: rate in hundredths; type 2: tempo in hundredths.
int32_t soundtouch_effect_set(void* data, const EffectParams& params)
{
    auto* effect = static_cast<SoundTouchEffect*>(data);
    EffectParamsReader reader(params);
    for (size_t i = 0; i < reader.typeCount(); ++i) {
        const int32_t type = reader.type(i);
        if (type < 0 || type > 2)
            continue;
        const int32_t* value = reader.take(1);
        if (!value || !accepted(type, *value))
            continue;
        if (type == 0) {
            effect->pitch = *value;
            effect->touch->setPitchSemiTones(*value);
        } else if (type == 1) {
            // A value of 150 becomes the factor 1.5; 100 is the original speed.
            effect->touch->setRate(*value / 100.0);
        } else {
            effect->touch->setTempo(*value / 100.0);
        }
    }
    return 0;
}

// Takes up to `frames` frames from SoundTouch into `out`; returns the frames received.
uint32_t receive(SoundTouchEffect* effect, int16_t* out, uint32_t frames, int channels)
{
    // This is the buffer that process filled with input. It can be reused because putSamples has
    // already copied that input into SoundTouch.
    effect->scratch.resize(size_t(frames) * channels);
    uint32_t got = effect->touch->receiveSamples(effect->scratch.data(), frames);
    for (size_t i = 0; i < size_t(got) * channels; ++i)
        out[i] = saturate16(std::lrint(effect->scratch[i] * 32768.0f));
    return got;
}

int32_t soundtouch_effect_process(void* data, int16_t* samples, int32_t bytes, int16_t** new_buffer,
                                  int32_t* out_bytes)
{
    auto* effect = static_cast<SoundTouchEffect*>(data);
    // Neither output argument is written here, so the caller must preset them to describe the
    // unchanged block.
    if (effect->pitch == 0)
        return 0;
    const int channels = effect->bytes_per_frame / 2;
    const uint32_t frames = bytes / effect->bytes_per_frame;
    effect->scratch.resize(size_t(frames) * channels);
    for (size_t i = 0; i < size_t(frames) * channels; ++i)
        effect->scratch[i] = samples[i] / 32768.0f;
    effect->touch->putSamples(effect->scratch.data(), frames);

    // Fewer frames than went in may be ready while SoundTouch gathers input; the result is then
    // shorter, down to 0 bytes.
    const uint32_t ready = effect->touch->numSamples();
    int16_t* out = samples;
    uint32_t room = frames;
    // With 1024 frames in and 1500 ready, the result goes into a new buffer of 1500 frames, which
    // the caller releases with free. If malloc fails, room stays 1024 and the other 476 frames
    // wait in SoundTouch for a later call.
    if (ready > frames) {
        auto* bigger = static_cast<int16_t*>(std::malloc(size_t(ready) * effect->bytes_per_frame));
        if (bigger) {
            out = bigger;
            room = ready;
            *new_buffer = bigger;
        }
    }
    *out_bytes = static_cast<int32_t>(receive(effect, out, room, channels) * effect->bytes_per_frame);
    return 0;
}

int32_t soundtouch_effect_destroy(void* data)
{
    auto* effect = static_cast<SoundTouchEffect*>(data);
    // After a failed init touch may still be null, which delete accepts.
    if (effect)
        delete effect->touch;
    delete effect;
    return 0;
}

} // namespace

const AudioEffectOps soundtouch_effect_ops = {soundtouch_effect_init, soundtouch_effect_process,
                                              soundtouch_effect_set, soundtouch_effect_destroy};
