// Volumes of the controller's karaoke side.
#include "player/front/PlayerRecording.h"

#include "player/engine/AudioRenderer.h"
#include "player/engine/PlayerControllerPrivate.h"
#include "player/recording/FileConverter.h"
#include "player/recording/VoiceInput.h"

#include <cmath>

namespace {

constexpr double kQuarterDecade = 1.778279423713684; // 10^0.25

bool in_range(float factor)
{
    // Both ends count as inside. A NaN fails the comparisons, so callers fall back to 1.0.
    return factor >= 0.2f && factor <= 5.0f;
}

float voice_to_backing(const RecordLevels& levels)
{
    // Callers check that backing_sum is above 0 first, which keeps this from dividing by zero.
    return float(levels.voice_sum / levels.backing_sum);
}

// The factor that brings the loudest moment of voice plus scaled backing near full scale.
float loudness_rate(const RecordLevels& levels, float ratio)
{
    // Peaks of 8000 each and a ratio of 0.5 give 12000 * 1.778, about 21339, and so a rate of
    // about 2.19.
    const double loudest = kQuarterDecade * (levels.voice_peak + double(ratio) * levels.backing_peak);
    return loudest > 0 ? float(32768.0 / loudest / 0.7) : 0.0f;
}

RecordLevels levels_of(PlayerController* c)
{
    // Held during the read, so that a stop cannot take the recorder out and destroy it meanwhile.
    std::lock_guard guard(c->parts_lock);
    return c->recorder ? record_mixer_levels(c->recorder) : RecordLevels{};
}

} // namespace

float player_volume_gain(int32_t db, int32_t negative_scale)
{
    const double scaled = db < 0 ? double(db) * negative_scale : double(db);
    // 6 dB gives about 2.0; -6 dB at scale 5 becomes -30 dB, about 0.03.
    return float(std::exp(scaled * std::log(10.0) * 0.05));
}

float player_suggested_record_rate(const RecordLevels& levels)
{
    if (!(levels.backing_sum > 0))
        return 1.0f;
    const float ratio = voice_to_backing(levels);
    if (ratio < 0.1f)
        return 1.0f;
    const float rate = loudness_rate(levels, ratio);
    // The range test is on the product, which is the play rate suggested below. Both suggestions
    // thus fall back to 1.0 together: with the rate 2.19 and ratio 0.5 the product is 1.10 and
    // both stand.
    return in_range(ratio * rate) ? rate : 1.0f;
}

float player_suggested_play_rate(const RecordLevels& levels)
{
    if (!(levels.backing_sum > 0))
        return 1.0f;
    const float ratio = voice_to_backing(levels);
    // With hardly any voice the backing track is scaled by itself: a peak of 16000 gives about
    // 1.15.
    if (ratio < 0.1f)
        return levels.backing_peak > 0 ? float(32768.0 / (levels.backing_peak * kQuarterDecade)) : 1.0f;
    const float factor = ratio * loudness_rate(levels, ratio);
    return in_range(factor) ? factor : 1.0f;
}

void player_controller_set_play_volume(PlayerController* c, int32_t db)
{
    if (!c)
        return;
    // The play rate is multiplied in here, at the time of the call, so a rate changed later needs
    // this call again.
    const float gain = player_volume_gain(db, 5) * c->play_volume_rate;
    std::lock_guard guard(c->parts_lock);
    if (c->renderer)
        audio_renderer_set_gain(c->renderer, gain);
    else
        file_converter_set_main_volume(c->converter, gain);
}

// Without a microphone the record volume is that of the input's voice track, when it has one.
void player_controller_set_record_volume(PlayerController* c, int32_t db)
{
    if (!c)
        return;
    const float gain = player_volume_gain(db, 2);
    std::lock_guard guard(c->parts_lock);
    // The lock keeps the chosen part in place until its gain is set.
    if (c->voice)
        voice_input_set_gain(c->voice, gain);
    else if (c->renderer)
        audio_renderer_set_second_volume(c->renderer, gain * c->record_volume_rate);
    else
        file_converter_set_second_volume(c->converter, gain * c->record_volume_rate);
}

void player_controller_set_volume_rates(PlayerController* c, float record_rate, float play_rate)
{
    if (!c)
        return;
    c->record_volume_rate = record_rate;
    c->play_volume_rate = play_rate;
}

float player_controller_record_volume_rate(PlayerController* c)
{
    return c ? player_suggested_record_rate(levels_of(c)) : 1.0f;
}

float player_controller_play_volume_rate(PlayerController* c)
{
    return c ? player_suggested_play_rate(levels_of(c)) : 1.0f;
}
