// LivePlayer's karaoke side: recording, converting, effects and volumes.
#include "player/front/LivePlayer.h"

#include "player/effects/AudioEffect.h"
#include "player/front/IosAudioPlayer.h"
#include "player/front/PlayerRecording.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AVAudioSession.h"

#include <array>

using namespace lumora;

namespace {

constexpr int kSourceRecord = 3;

// Preset key of the effect engine, then its two levels in percent.
constexpr std::array<std::array<int32_t, 3>, 5> kReverbPresets{{
    {90, 80, 40},
    {0, 100, 150},
    {58, 100, 80},
    {89, 60, 20},
    {6, 100, 70},
}};

// Ten band gains, lowest band first.
constexpr std::array<std::array<int32_t, 10>, 7> kEqPresets{{
    {58, 58, 58, 42, 25, 0, -42, -58, -83, -67},
    {67, 67, 58, 42, 0, -42, -58, -42, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {50, 67, -40, -33, 67, 50, -50, -40, 33, 17},
    {50, 67, 50, -45, -50, -45, 33, 67, 83, 83},
    {-67, -83, -50, 0, 17, 17, 50, -17, 0, 0},
    {-67, -92, -83, -33, 33, 50, 83, 67, 33, 0},
}};

// One type-0 entry carrying `values`.
template <size_t N>
EffectParams typeZero(const std::array<int32_t, N>& values)
{
    // The second header word is the size of the values in bytes: 12 for the three of a reverb
    // preset, 40 for the ten gains of an equaliser preset.
    EffectParams params{{4, int32_t(N * 4), 0}};
    params.words.insert(params.words.end(), values.begin(), values.end());
    return params;
}

} // namespace

// Lets go of the player's own holds only, as the chains own the effects. With both slots empty,
// the next preset call asks the controller for a new effect.
void LivePlayer::forgetEffects()
{
    reverbEffect.reset();
    eqEffect.reset();
}

void LivePlayer::setPlayVolume(float db)
{
    m_playVolume = db;
    // The cast drops the fraction towards zero, while m_playVolume keeps what was given: -3.7 is
    // passed on as -3, which the 5 dB step turns into -15 dB, a gain of about 0.18 before the play
    // rate.
    player_controller_set_play_volume(controller, int32_t(db));
}

void LivePlayer::setRecordVolume(float db)
{
    player_controller_set_record_volume(controller, int32_t(db));
}

void LivePlayer::setRecordVolumeRate(float recordRate, float playrate)
{
    // The controller just stores these factors. They are heard once a later setPlayVolume or
    // setRecordVolume works out its gain again.
    player_controller_set_volume_rates(controller, recordRate, playrate);
}

float LivePlayer::getRecordVolumeRate() const
{
    return player_controller_record_volume_rate(controller);
}

float LivePlayer::getPlayVolumeRate() const
{
    return player_controller_play_volume_rate(controller);
}

void LivePlayer::setAudioReverb(int preset)
{
    if (!controller)
        return;
    // A held effect is reused while it is open. Once its chain has gone it reads as closed, and a
    // new one must be placed.
    if (!audio_effect_is_open(reverbEffect.get()))
        reverbEffect.reset(player_controller_add_effect(controller, AUDIO_EFFECT_REVERB));
    const bool known = preset >= 0 && preset < int(kReverbPresets.size());
    // A preset outside 0-4 takes row 1, so -1 and 1 send the same values.
    audio_effect_set(reverbEffect.get(), typeZero(kReverbPresets[known ? preset : 1]));
}

void LivePlayer::setAudioEqPreset(int preset)
{
    if (!audio_effect_is_open(eqEffect.get()))
        eqEffect.reset(player_controller_add_effect(controller, AUDIO_EFFECT_EQUALIZER));
    audio_effect_enable(eqEffect.get(), 1);
    const bool known = preset >= 0 && preset < int(kEqPresets.size());
    // A preset outside 0-6 takes row 2, whose ten gains are all 0.
    audio_effect_set(eqEffect.get(), typeZero(kEqPresets[known ? preset : 2]));
}

void LivePlayer::startRecordWithPath(const std::string& path, int formatType)
{
    _sourceType = kSourceRecord;
    // The empty path stands for no backing track: it reaches the controller as null, which leaves
    // the current playback running.
    startRecordWithPath(path, formatType, {});
}

void LivePlayer::startRecordWithPath(const std::string& path, int formatType, const std::string& accomPath)
{
    _sourceType = kSourceRecord;
    if (audioConfigure)
        audioConfigure->setUpAudioSession(AVAudioSessionCategoryPlayAndRecord);
    _isRecord = true;
    if (!controller)
        return;
    // Set before the recorder exists, since the start is only posted below. A stop in between
    // therefore still goes through its full sequence.
    m_isRecording = true;
    if (!accomPath.empty())
        forgetEffects(); // the backing track replaces what plays, and its chains
    // Started on a later turn; a stop asked for meanwhile cancels it.
    RunLoop::main().post([weak = weak_from_this(), path, formatType, accomPath] {
        // The weak pointer lets the player be destroyed before this turn comes; once locked, it
        // stays alive for the length of the call.
        auto self = weak.lock();
        if (!self || !self->controller || !self->_isRecord)
            return;
        player_controller_start_record(self->controller, accomPath.empty() ? nullptr : accomPath.c_str(),
                                       path.c_str(), formatType);
    });
}

void LivePlayer::stopRecrod()
{
    // Cleared first, so a start still waiting on the main loop finds it false and returns.
    _isRecord = false;
    Log::write("will stop recrod ....");
    if (controller) {
        // The file has to be completed before the next call, which destroys the recorder holding
        // what was recorded.
        if (m_isRecording && audioConfigure)
            audioConfigure->finishRecord();
        player_controller_stop_record(controller);
        // The reverb lived on the microphone's chain, which has gone.
        reverbEffect.reset();
    }
    m_isRecording = false;
    Log::write("did stop recrod ....");
}

void LivePlayer::pauseRecord()
{
    // Only queues the command. The controller's thread carries it out later and ignores it unless
    // a recording is running.
    player_controller_pause_record(controller);
}

void LivePlayer::resumeRecord()
{
    player_controller_resume_record(controller);
}

void LivePlayer::startConvert(const std::string& source, const std::string& destPath, int format)
{
    player_controller_start_convert(controller, source.c_str(), destPath.c_str(), format);
}

void LivePlayer::stopConvert()
{
    // Blocks the caller until the controller's thread has taken the conversion down, or until its
    // wait runs out.
    player_controller_stop_convert(controller);
}
