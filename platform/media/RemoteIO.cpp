/*
 * Drives sound both ways from one paced thread: each turn asks the render callback for 256 frames
 * and passes them to the speaker, and the callback can fetch microphone data through
 * AudioUnitRender(). A unit is created, given its properties, initialised and then started.
 * Stopping keeps the thread object, the route and the begun speaker for the next start;
 * uninitialising drops the thread and ends the speaker. The render thread works on the same
 * RemoteIOInstance as the control calls, so what it reads is set before it starts.
 */
#include "platform/media/RemoteIO.h"

#include "platform/media/AudioInputRoute.h"
#include "platform/media/AudioSink.h"
#include "platform/media/AudioSource.h"
#include "platform/media/AudioStreamBasicDescription.h"
#include "platform/media/CaptureThread.h"
#include "platform/media/MPMusicPlayerController.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace lumora {

// Has no content: a component is recognised by the address of g_remoteIO.
struct AudioComponentRecord {};

struct RemoteIOInstance {
    AudioStreamBasicDescription outputFormat; // input scope of bus 0: what the speaker gets
    AudioStreamBasicDescription inputFormat;  // output scope of bus 1: what the microphone gives
    bool outputEnabled = false;
    bool inputEnabled = false;
    AURenderCallbackStruct callback;
    bool initialized = false;

    AudioInputRoute route;
    std::unique_ptr<CaptureThread> thread;
    // One buffer of output, sized at the first start: 256 frames of 16-bit stereo take 256 * 4 =
    // 1024 bytes.
    std::vector<uint8_t> output;
    std::vector<uint8_t> scaled; // render thread only
    // True from the speaker's begin() to its end(). Only renderOnce() sets it, and only with a
    // speaker in the route.
    std::atomic<bool> sinkBegun{false};
    bool microphoneDry = false; // render thread only
    // Frames rendered so far; nothing resets it, so time goes on across a stop and start.
    double sampleTime = 0;

    bool renderOnce();
};

namespace {
constexpr uint32_t kFramesPerBuffer = 256;
const AudioComponentRecord g_remoteIO;
} // namespace

// One turn of the render thread. The result is false when the latest microphone read came up
// short.
bool RemoteIOInstance::renderOnce()
{
    // Cleared every turn, so a missing callback or one that writes nothing gives silence instead
    // of the previous buffer again.
    std::memset(output.data(), 0, output.size());
    AudioBufferList list;
    list.mNumberBuffers = 1;
    list.mBuffers[0] = {outputFormat.mChannelsPerFrame, uint32_t(output.size()), output.data()};
    AudioUnitRenderActionFlags flags = 0;
    const AudioTimeStamp stamp{sampleTime};
    if (callback.inputProc)
        callback.inputProc(callback.inputProcRefCon, &flags, &stamp, 0, kFramesPerBuffer, &list);
    sampleTime += kFramesPerBuffer;
    if (route.speaker) {
        const auto format = signed16Format(outputFormat.mSampleRate, outputFormat.mChannelsPerFrame);
        // The speaker begins with the first rendered buffer and not again after a stop and start,
        // since the flag stays set until the unit is uninitialised.
        if (!sinkBegun.exchange(true))
            route.speaker->begin(format);
        route.speaker->write(atSystemVolume(format, output.data(), output.size(), scaled), output.size());
    }
    return !microphoneDry;
}

AudioComponent AudioComponentFindNext(AudioComponent after, const AudioComponentDescription* d)
{
    // With a single component, a search that continues after one has nothing left to find.
    if (after || !d || d->componentType != kAudioUnitType_Output || d->componentSubType != kAudioUnitSubType_RemoteIO ||
        d->componentManufacturer != kAudioUnitManufacturer_Apple)
        return nullptr;
    return &g_remoteIO;
}

OSStatus AudioComponentInstanceNew(AudioComponent component, AudioUnit* outUnit)
{
    if (component != &g_remoteIO || !outUnit)
        return kAudioUnitErr_InvalidParameter;
    *outUnit = new RemoteIOInstance;
    return 0;
}

OSStatus AudioComponentInstanceDispose(AudioUnit unit)
{
    if (!unit)
        return kAudioUnitErr_InvalidParameter;
    // Has to come before the delete: the thread's function holds this raw pointer.
    AudioUnitUninitialize(unit);
    delete unit;
    return 0;
}

OSStatus AudioUnitSetProperty(AudioUnit unit, uint32_t property, uint32_t scope, uint32_t element, const void* data,
                              uint32_t size)
{
    if (!unit || !data)
        return kAudioUnitErr_InvalidParameter;
    // Formats and enabled buses are fixed while initialised, because the output buffer and the
    // thread's pace are derived from them. The callback has its own check below.
    if (unit->initialized && property != kAudioUnitProperty_SetRenderCallback)
        return kAudioUnitErr_InvalidProperty;
    if (element > 1)
        return kAudioUnitErr_InvalidElement;
    switch (property) {
    // Names the hardware side of each bus: output scope of bus 0 for the speaker, input scope of
    // bus 1 for the microphone. The stream format below uses the opposite scopes, the sides the
    // caller fills and reads.
    case kAudioOutputUnitProperty_EnableIO: {
        if (size != sizeof(uint32_t))
            return kAudioUnitErr_InvalidParameter;
        const bool on = *static_cast<const uint32_t*>(data) != 0;
        if (scope == kAudioUnitScope_Output && element == 0)
            unit->outputEnabled = on;
        else if (scope == kAudioUnitScope_Input && element == 1)
            unit->inputEnabled = on;
        else
            return kAudioUnitErr_InvalidParameter;
        return 0;
    }
    case kAudioUnitProperty_StreamFormat: {
        if (size != sizeof(AudioStreamBasicDescription))
            return kAudioUnitErr_InvalidParameter;
        const auto& format = *static_cast<const AudioStreamBasicDescription*>(data);
        if (!isSigned16Interleaved(format))
            return kAudioUnitErr_FormatNotSupported;
        if (scope == kAudioUnitScope_Input && element == 0)
            unit->outputFormat = format;
        else if (scope == kAudioUnitScope_Output && element == 1)
            unit->inputFormat = format;
        else
            return kAudioUnitErr_InvalidParameter;
        return 0;
    }
    case kAudioUnitProperty_SetRenderCallback:
        // Refused while a thread object exists, even a stopped one, because renderOnce() reads the
        // callback without a lock.
        if (size != sizeof(AURenderCallbackStruct) || unit->thread)
            return kAudioUnitErr_InvalidParameter;
        unit->callback = *static_cast<const AURenderCallbackStruct*>(data);
        return 0;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

OSStatus AudioUnitInitialize(AudioUnit unit)
{
    if (!unit)
        return kAudioUnitErr_InvalidParameter;
    // The output is required even for a caller that only records, since the callback runs from the
    // output's thread. AudioUnitRender() checks the input side itself.
    if (!unit->outputEnabled || !isSigned16Interleaved(unit->outputFormat))
        return kAudioUnitErr_FormatNotSupported;
    unit->initialized = true;
    return 0;
}

OSStatus AudioUnitUninitialize(AudioUnit unit)
{
    if (!unit)
        return kAudioUnitErr_InvalidParameter;
    // The thread goes first, as renderOnce() writes to the speaker that is ended next.
    unit->thread.reset();
    if (unit->sinkBegun.exchange(false))
        unit->route.speaker->end();
    unit->initialized = false;
    return 0;
}

OSStatus AudioOutputUnitStart(AudioUnit unit)
{
    if (!unit)
        return kAudioUnitErr_InvalidParameter;
    if (!unit->initialized)
        return kAudioUnitErr_Uninitialized;
    // Route and buffer are set before the thread that uses them. A later start keeps them, so a
    // changed input route is picked up only after uninitialising.
    if (!unit->thread) {
        unit->route = audioInputRoute();
        unit->output.assign(size_t(kFramesPerBuffer) * unit->outputFormat.mBytesPerFrame, 0);
        unit->thread = std::make_unique<CaptureThread>(unit->outputFormat.mSampleRate, kFramesPerBuffer,
                                                       unit->route.speed, [unit] { return unit->renderOnce(); });
    }
    // Otherwise a short read from before the stop would still count in a turn whose callback reads
    // nothing.
    unit->microphoneDry = false;
    unit->thread->start();
    return 0;
}

OSStatus AudioOutputUnitStop(AudioUnit unit)
{
    if (!unit)
        return kAudioUnitErr_InvalidParameter;
    if (unit->thread)
        unit->thread->stop();
    return 0;
}

OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags*, const AudioTimeStamp*, uint32_t bus,
                         uint32_t frames, AudioBufferList* ioData)
{
    if (!unit || !ioData || ioData->mNumberBuffers < 1 || !ioData->mBuffers[0].mData)
        return kAudioUnitErr_InvalidParameter;
    if (bus != 1)
        return kAudioUnitErr_InvalidElement;
    if (!unit->inputEnabled || !isSigned16Interleaved(unit->inputFormat))
        return kAudioUnitErr_NoConnection;
    AudioBuffer& buffer = ioData->mBuffers[0];
    // Bounded by both the buffer and the request: 256 mono frames need 512 bytes, so a buffer of
    // 1024 gets 512 and one of 400 gets 400.
    const size_t wanted = std::min<size_t>(buffer.mDataByteSize, size_t(frames) * unit->inputFormat.mBytesPerFrame);
    size_t got = 0;
    // Without a microphone the caller gets silence, and the microphone does not count as dry.
    if (unit->route.microphone) {
        got = unit->route.microphone->read(buffer.mData, wanted, unit->inputFormat);
        unit->microphoneDry = got < wanted;
    }
    // A short read is filled up with silence, and the size reported below includes it.
    std::memset(static_cast<uint8_t*>(buffer.mData) + got, 0, wanted - got);
    buffer.mDataByteSize = uint32_t(wanted);
    return 0;
}

} // namespace lumora
