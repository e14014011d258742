/*
 * Takes each recorded block through saving, monitoring on an output queue, and the voice input.
 * The recorder drives it: onAudioQueueInit builds the output queue, AQInputCallback runs per input
 * block, and onClearaudioQueue tears the queue down. monitor and MyAudioQueueOutputCallback share
 * the _isInUse flags: the first claims a buffer, the second hands it back once the queue has
 * finished with it. Without an output queue monitoring does nothing, while saving and the voice
 * input carry on.
 */
#include "player/recording/KTVHVRecordSoundBaseSetting.h"

#include "player/recording/SpeakerFlag.h"
#include "player/recording/VoiceInput.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextFormat.h"

#include <algorithm>
#include <cstring>

using namespace lumora;

KTVHVRecordSoundBaseSetting::~KTVHVRecordSoundBaseSetting()
{
    // The queue was given `this` as its callback argument, so it has to go before the object does.
    disposeOutput();
}

void KTVHVRecordSoundBaseSetting::onAudioQueueInit(HVRecordSound* recorder)
{
    buffData.clear();
    // The output uses the recorder's own format, so monitor can copy bytes without converting
    // them.
    const AudioStreamBasicDescription format = recorder->aqc().mDataFormat;
    if (AudioQueueNewOutput(&format, MyAudioQueueOutputCallback, this, &_stplayQueue) != kAudioQueueNoError) {
        _stplayQueue = nullptr;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (_bufferSize <= 0 ||
            AudioQueueAllocateBuffer(_stplayQueue, uint32_t(_bufferSize), &_playBuffers[i]) != kAudioQueueNoError) {
            _playBuffers[i] = nullptr;
            break;
        }
        _playBuffers[i]->byteSize = 0;
        _isInUse[i] = false;
    }
}

void KTVHVRecordSoundBaseSetting::onClearaudioQueue(HVRecordSound*)
{
    writeCollected();
    disposeOutput();
    // After the next init, monitoring starts again at buffer 0.
    _fillIndex = 0;
}

void KTVHVRecordSoundBaseSetting::disposeOutput()
{
    if (!_stplayQueue)
        return;
    // Disposing frees the queue's buffers with it.
    AudioQueueDispose(_stplayQueue, true);
    _stplayQueue = nullptr;
    for (int i = 0; i < 3; ++i) {
        _playBuffers[i] = nullptr;
        _isInUse[i] = false;
    }
    m_outputRunning = false;
}

void KTVHVRecordSoundBaseSetting::pauseOutput()
{
    if (!_stplayQueue)
        return;
    AudioQueuePause(_stplayQueue);
    // Filled buffers stay marked in use, so the next block that finds its buffer waiting starts
    // the queue again.
    m_outputRunning = false;
}

void KTVHVRecordSoundBaseSetting::AQInputCallback(HVRecordSound* recorder, AudioInputQueueRef, AudioQueueBufferRef buffer)
{
    saveBuffer(recorder, buffer);
    if (!speaker_flag())
        monitor(buffer);
    feedVoiceInput(buffer);
}

// Headphones: the block waits in the next output buffer. The queue starts once a block finds
// its buffer still waiting, so three blocks are queued before anything plays.
void KTVHVRecordSoundBaseSetting::monitor(AudioQueueBufferRef input)
{
    const int i = int(_fillIndex % 3);
    AudioQueueBufferRef output = _playBuffers[i];
    if (!_stplayQueue || !output)
        return;
    if (!_isInUse[i]) {
        // Set before the enqueue: the callback clears the flag, and setting it afterwards could
        // leave a returned buffer marked as busy.
        _isInUse[i] = true;
        const uint32_t bytes = std::min(input->byteSize, output->capacity);
        std::memcpy(output->data, input->data, bytes);
        output->byteSize = bytes;
        AudioQueueEnqueueBuffer(_stplayQueue, output);
        ++_fillIndex;
    } else if (!m_outputRunning) {
        // Blocks 1 to 3 fill buffers 0, 1 and 2. Block 4 comes round to buffer 0, finds it in use
        // and starts the queue, but is not played itself.
        AudioQueueStart(_stplayQueue);
        m_outputRunning = true;
    }
}

void KTVHVRecordSoundBaseSetting::feedVoiceInput(AudioQueueBufferRef input)
{
    if (!_callBackContext || _channel != 2)
        return;
    const size_t samples = input->byteSize / 2;
    if (m_stereo.size() < 2 * samples)
        m_stereo.resize(2 * samples);
    const auto* mono = static_cast<const int16_t*>(input->data);
    for (size_t i = 0; i < samples; ++i)
        m_stereo[2 * i] = m_stereo[2 * i + 1] = mono[i];
    // The length is in bytes: a 2048-byte mono block has 1024 samples, widened to 2048 values, so
    // 4096 bytes are passed.
    voice_input_process(_callBackContext, m_stereo.data(), int32_t(4 * samples));
}

void KTVHVRecordSoundBaseSetting::MyAudioQueueOutputCallback(void* user, AudioQueueRef, AudioQueueBufferRef buffer)
{
    auto* self = static_cast<KTVHVRecordSoundBaseSetting*>(user);
    buffer->byteSize = 0;
    const int index = self->FindQueueBufferIndex(buffer);
    if (index >= 0)
        self->_isInUse[index] = false;
    Log::write(stringWithFormat("_fillIndex %d index %d", self->_fillIndex.load(), index));
}

int KTVHVRecordSoundBaseSetting::FindQueueBufferIndex(AudioQueueBufferRef buffer) const
{
    for (int i = 0; i < 3; ++i)
        if (buffer && _playBuffers[i] == buffer)
            return i;
    return -1;
}
