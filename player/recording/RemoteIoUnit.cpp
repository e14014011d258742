/*
 * Runs one RemoteIO audio unit as both microphone and monitor: when the hardware asks for output,
 * remote_io_render pulls the captured block from the input bus and hands it to the owner.
 * remote_io_create configures the unit without starting it; remote_io_stop and remote_io_resume
 * then switch the paused flag, which the callback tests first. The speaker flag, read anew for
 * each block, decides whether the capture lands in the output buffer itself or in a scratch
 * buffer. The owner must outlive the unit.
 */
#include "player/recording/RemoteIoUnit.h"

#include "player/engine/AudioQueueOutput.h"
#include "player/recording/SpeakerFlag.h"
#include "player/recording/VoiceInput.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextFormat.h"
#include "platform/media/AVAudioSession.h"

#include <atomic>
#include <cstring>
#include <vector>

using namespace lumora;

struct RemoteIoUnit {
    AudioUnit audio_unit = nullptr;
    AudioStreamBasicDescription stream_format;
    VoiceInput* owner = nullptr;
    int32_t channels = 0;
    // Written by the control calls and read in the render callback, hence atomic.
    std::atomic<uint8_t> paused{0};
    std::vector<uint8_t> scratch; // the speaker route's microphone, sized once
};

namespace {
// The largest buffer the unit renders: keeps the render step free of allocation.
constexpr size_t kMaxRenderBytes = 8192;
// Short hardware buffers keep the singer's monitoring latency low.
constexpr double kIOBufferDuration = 0.005;
// The status a refused session request is reported with.
constexpr OSStatus kSessionParameterError = -50;
} // namespace

namespace {

// The microphone needs the session in its recording category whenever the unit runs.
void set_session_category(const std::string& category)
{
    AVAudioSession::sharedInstance().setCategory(category);
}

} // namespace

RemoteIoUnit* remote_io_create(VoiceInput* owner, int32_t sample_rate, int32_t channels)
{
    set_session_category(AVAudioSessionCategoryPlayAndRecord);
    AVAudioSession& session = AVAudioSession::sharedInstance();
    const double hardware_rate = session.sampleRate();
    // The hardware rate is only checked and logged; the stream format below takes the caller's
    // sample_rate, whatever is reported here.
    os_status_check(hardware_rate > 0 ? 0 : kSessionParameterError, "Couldn't get hardwareSampleRate");
    Log::write(stringWithFormat("hardwareSampleRate = %f", hardware_rate));
    os_status_check(session.setPreferredIOBufferDuration(kIOBufferDuration) ? 0 : kSessionParameterError,
                    "couldn't set the buffer duration on the audio session");
    auto* unit = new RemoteIoUnit;
    unit->channels = channels;
    unit->scratch.resize(kMaxRenderBytes);

    AudioComponentDescription description;
    description.componentType = kAudioUnitType_Output;
    description.componentSubType = kAudioUnitSubType_RemoteIO;
    description.componentManufacturer = kAudioUnitManufacturer_Apple;
    os_status_check(AudioComponentInstanceNew(AudioComponentFindNext(nullptr, &description), &unit->audio_unit),
                    "Couldn't get RIO unit instance");
    const uint32_t one = 1;
    os_status_check(AudioUnitSetProperty(unit->audio_unit, kAudioOutputUnitProperty_EnableIO, kAudioUnitScope_Output, 0,
                                         &one, sizeof(one)),
                    "Couldn't enable RIO output");
    // Bus 1 is the microphone side, which RemoteIO leaves disabled unless asked; without this the
    // render step would have nothing to pull.
    os_status_check(AudioUnitSetProperty(unit->audio_unit, kAudioOutputUnitProperty_EnableIO, kAudioUnitScope_Input, 1,
                                         &one, sizeof(one)),
                    "Couldn't enable RIO input");
    // Both buses carry interleaved 16-bit PCM at the voice input's rate and channels.
    AudioStreamBasicDescription& format = unit->stream_format;
    format = signed16Format(sample_rate, uint32_t(channels));
    // The input scope of bus 0 is what the callback supplies, the output scope of bus 1 what it
    // pulls. Giving both one format lets captured samples go straight into the output buffer
    // without conversion.
    os_status_check(AudioUnitSetProperty(unit->audio_unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0,
                                         &format, sizeof(format)),
                    "Couldn't set ASBD for RIO on input scope / bus 0");
    os_status_check(AudioUnitSetProperty(unit->audio_unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 1,
                                         &format, sizeof(format)),
                    "Couldn't set ASBD for RIO on output scope / bus 1");
    AURenderCallbackStruct callback;
    callback.inputProc = remote_io_render;
    // The callback gets this object as its context, so it must stay alive until the audio unit is
    // disposed of.
    callback.inputProcRefCon = unit;
    os_status_check(AudioUnitSetProperty(unit->audio_unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Global,
                                         0, &callback, sizeof(callback)),
                    "Couldn't set RIO render callback on bus 0");
    // Comes after the properties, because a bus is enabled and given its format before the unit is
    // initialised.
    os_status_check(AudioUnitInitialize(unit->audio_unit), "Couldn't initialize RIO unit");
    unit->owner = owner;
    return unit;
}

void remote_io_start(RemoteIoUnit* unit)
{
    if (!unit)
        return;
    set_session_category(AVAudioSessionCategoryPlayAndRecord);
    os_status_check(AudioOutputUnitStart(unit->audio_unit), "Couldn't start RIO unit");
}

void remote_io_stop(RemoteIoUnit* unit)
{
    if (!unit)
        return;
    // Raised before the unit is stopped, so a callback that begins meanwhile returns without
    // calling the owner.
    unit->paused = 1;
    AudioOutputUnitStop(unit->audio_unit);
}

void remote_io_resume(RemoteIoUnit* unit)
{
    if (!unit)
        return;
    set_session_category(AVAudioSessionCategoryPlayAndRecord);
    unit->paused = 0;
    os_status_check(AudioOutputUnitStart(unit->audio_unit), "Couldn't start RIO unit");
}

void remote_io_destroy(RemoteIoUnit* unit)
{
    if (!unit)
        return;
    // The audio unit is stopped and disposed of before the delete, because its callback works on
    // this same object.
    AudioOutputUnitStop(unit->audio_unit);
    AudioUnitUninitialize(unit->audio_unit);
    AudioComponentInstanceDispose(unit->audio_unit);
    delete unit;
    set_session_category(AVAudioSessionCategoryPlayback);
}

OSStatus remote_io_render(void* context, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* stamp, uint32_t,
                          uint32_t frames, AudioBufferList* data)
{
    auto* unit = static_cast<RemoteIoUnit*>(context);
    if (!unit || unit->paused || !data || data->mNumberBuffers < 1)
        return 0;
    AudioBuffer& output = data->mBuffers[0];
    AudioBufferList list;
    list.mNumberBuffers = 1;
    list.mBuffers[0].mNumberChannels = 2;
    list.mBuffers[0].mDataByteSize = output.mDataByteSize;
    if (speaker_flag()) {
        // The voice must not reach the built-in speaker: capture aside, play silence.
        list.mBuffers[0].mDataByteSize = std::min<uint32_t>(output.mDataByteSize, uint32_t(unit->scratch.size()));
        // The size above is capped at the scratch buffer's, so the unit is not told of more room
        // than there is; 1024 stereo frames of 16-bit samples, 4096 bytes, fit whole.
        list.mBuffers[0].mData = unit->scratch.data();
        os_status_check(AudioUnitRender(unit->audio_unit, flags, stamp, 1, frames, &list),
                        "Couldn't render from RemoteIO unit, speeker");
        // Clears the full output size, not the capped one, so that no leftover samples are heard.
        std::memset(output.mData, 0, output.mDataByteSize);
    } else {
        // Captures in place: what the owner changes in this block is what the headphones play.
        list.mBuffers[0].mData = output.mData;
        os_status_check(AudioUnitRender(unit->audio_unit, flags, stamp, 1, frames, &list),
                        "Couldn't render from RemoteIO unit, headphone");
    }
    // Called on both routes, so the owner still gets the voice while the speaker plays silence.
    voice_input_process(unit->owner, static_cast<int16_t*>(list.mBuffers[0].mData),
                        int32_t(list.mBuffers[0].mDataByteSize));
    return 0;
}
