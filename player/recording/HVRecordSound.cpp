/*
 * Records from an audio queue and passes each non-empty buffer to a setting object, which informs
 * a delegate and collects bytes for a file. Starting creates the queue if there is none, pausing
 * keeps it, and stopping disposes of it and has the setting write what is left. The recorder's
 * state decides how soon collected bytes are written, while its run flag decides whether a used
 * buffer goes back to the queue.
 */
#include "player/recording/HVRecordSound.h"

#include "platform/media/AVAudioSession.h"

#include <fstream>

using namespace lumora;

void HVRecordSoundBaseSetting::AQInputCallback(HVRecordSound* recorder, AudioInputQueueRef, AudioQueueBufferRef buffer)
{
    callInputDataDelegate(buffer, recorder);
    saveBuffer(recorder, buffer);
}

void HVRecordSoundBaseSetting::saveBuffer(HVRecordSound* recorder, AudioQueueBufferRef buffer)
{
    // Without a file nothing reads the bytes back, so they are not kept.
    if (_savePatch.empty())
        return;
    const auto* bytes = static_cast<const uint8_t*>(buffer->data);
    buffData.insert(buffData.end(), bytes, bytes + buffer->byteSize);
    // With 4000-byte buffers the third one brings 12000 bytes and triggers the write. A full
    // buffer of the default 102400 bytes is written at once, as is anything that arrives while
    // pausing or stopping.
    if (buffData.size() > 10240 || recorder->recordState() != 1)
        writeCollected();
}

void HVRecordSoundBaseSetting::writeCollected()
{
    if (!_savePatch.empty() && !buffData.empty()) {
        // Append mode keeps the earlier chunks, and also means that a new recording to the same
        // path continues the old file.
        std::ofstream file(_savePatch, std::ios::binary | std::ios::app);
        file.write(reinterpret_cast<const char*>(buffData.data()), std::streamsize(buffData.size()));
    }
    buffData.clear();
}

void HVRecordSoundBaseSetting::callInputDataDelegate(AudioQueueBufferRef buffer, HVRecordSound* sender)
{
    // The lock keeps the delegate alive during the call; one that is already gone is skipped. It
    // gets a copy of the bytes, since the queue reuses the buffer afterwards.
    if (auto delegate = _delegate.lock()) {
        const auto* bytes = static_cast<const uint8_t*>(buffer->data);
        delegate->HVRecordSoundInputData(sender, std::vector<uint8_t>(bytes, bytes + buffer->byteSize));
    }
}

void HVRecordSoundBaseSetting::onAudioQueueInit(HVRecordSound* recorder)
{
    buffData.clear();
    // Metering is switched on per queue, so changing the setting later takes effect when the next
    // queue is made.
    if (_enableLevelMetering) {
        const uint32_t on = 1;
        AudioQueueSetProperty(recorder->aqc().queue, kAudioQueueProperty_EnableLevelMetering, &on, sizeof(on));
    }
}

HVRecordSound::HVRecordSound()
    : _setting(std::make_shared<HVRecordSoundBaseSetting>())
{
}

HVRecordSound::~HVRecordSound()
{
    // No hooks run here; writing the collected remainder is left to stop().
    if (m_aqc.queue) {
        AudioQueueStop(m_aqc.queue, true);
        AudioQueueDispose(m_aqc.queue, true);
    }
    m_aqc.run = 0;
}

OSStatus HVRecordSound::start()
{
    // At the default 8000 Hz, 16-bit mono, 102400 bytes hold 102400 / 16000 = 6.4 seconds, which
    // is how long a buffer takes to fill.
    return startWith(nullptr, 102400);
}

OSStatus HVRecordSound::startWith(const AudioStreamBasicDescription* format, uint32_t frameSize)
{
    _setting->preStartRecord(this);
    // After a pause the queue is still there, so recording resumes in its old format and the
    // arguments are ignored.
    if (!m_aqc.queue)
        audioQueueInit(format, frameSize);
    // Both are set before the queue starts, so that the first buffer is already requeued and
    // collected as part of a recording.
    m_aqc.run = 1;
    _recordState = 1;
    const OSStatus status = AudioQueueStart(m_aqc.queue, nullptr);
    _setting->onStartRecord(this);
    return status;
}

void HVRecordSound::audioQueueInit(const AudioStreamBasicDescription* format, uint32_t frameSize)
{
    AVAudioSession::sharedInstance().setCategory(AVAudioSessionCategoryPlayAndRecord);
    AudioStreamBasicDescription& f = m_aqc.mDataFormat;
    f = {};
    f.mSampleRate = 8000.0;
    f.mFormatID = kAudioFormatLinearPCM;
    f.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
    f.mBytesPerPacket = 2;
    f.mFramesPerPacket = 1;
    f.mBytesPerFrame = 2;
    f.mChannelsPerFrame = 1;
    f.mBitsPerChannel = 16;
    // Only these five fields are taken over; the data stays packed signed PCM with one frame per
    // packet, so the caller's bytes per packet must equal its bytes per frame.
    if (format) {
        f.mSampleRate = format->mSampleRate;
        f.mChannelsPerFrame = format->mChannelsPerFrame;
        f.mBitsPerChannel = format->mBitsPerChannel;
        f.mBytesPerPacket = format->mBytesPerPacket;
        f.mBytesPerFrame = format->mBytesPerFrame;
    }
    m_aqc.frameSize = frameSize;
    AudioQueueNewInput(&f, inputCallback, this, nullptr, "common", 0, &m_aqc.queue);
    // The queue can record only into buffers it has been given, so all are enqueued before the
    // start.
    for (auto& buffer : m_aqc.mBuffers) {
        AudioQueueAllocateBuffer(m_aqc.queue, frameSize, &buffer);
        AudioQueueEnqueueBuffer(m_aqc.queue, buffer, 0, nullptr);
    }
    m_aqc.recPtr = 0;
    m_aqc.run = 0;
    _setting->onAudioQueueInit(this);
}

void HVRecordSound::inputCallback(void* user, AudioInputQueueRef queue, AudioQueueBufferRef buffer,
                                  const AudioTimeStamp*, uint32_t, const void*)
{
    auto* self = static_cast<HVRecordSound*>(user);
    if (!buffer || buffer->byteSize == 0)
        return;
    self->_setting->AQInputCallback(self, queue, buffer);
    // Done after the setting has returned, because the queue may then overwrite the buffer. The
    // flag stays 1 during a pause.
    if (self->m_aqc.run == 1)
        AudioQueueEnqueueBuffer(queue, buffer, 0, nullptr);
}

OSStatus HVRecordSound::stop()
{
    _setting->preStopRecord(this);
    // Changed before the synchronous stop, so buffers delivered during it are written without
    // waiting for the size limit.
    _recordState = 2;
    const OSStatus status = AudioQueueStop(m_aqc.queue, true);
    ClearaudioQueue();
    _setting->onStopRecord(this);
    return status;
}

OSStatus HVRecordSound::pause()
{
    _setting->prePauseRecord(this);
    _recordState = 3;
    const OSStatus status = AudioQueuePause(m_aqc.queue);
    _setting->onPauseRecord(this);
    return status;
}

void HVRecordSound::ClearaudioQueue()
{
    m_aqc.recPtr = 0;
    m_aqc.run = 0;
    // Buffers are freed while their queue still exists. The null handle afterwards makes the next
    // start build a new queue, and the hook comes last to write the remainder.
    for (auto& buffer : m_aqc.mBuffers) {
        AudioQueueFreeBuffer(m_aqc.queue, buffer);
        buffer = nullptr;
    }
    AudioQueueDispose(m_aqc.queue, true);
    m_aqc.queue = nullptr;
    _recordState = 0;
    _setting->onClearaudioQueue(this);
}

AudioQueueLevelMeterState HVRecordSound::getLeLevelMetering(int32_t index)
{
    if (!_setting->enableLevelMetering() || m_aqc.run != 1)
        return {0, 0};
    const uint32_t channels = m_aqc.mDataFormat.mChannelsPerFrame;
    std::vector<AudioQueueLevelMeterState> levels(channels);
    uint32_t size = uint32_t(channels * sizeof(AudioQueueLevelMeterState));
    // The channel test comes first, so an empty array is never passed on; a nonzero status means
    // the read failed.
    if (channels == 0 || AudioQueueGetProperty(m_aqc.queue, kAudioQueueProperty_CurrentLevelMeterDB, levels.data(), &size))
        return {0, 0};
    if (index >= 0 && uint32_t(index) < channels)
        return levels[size_t(index)];
    AudioQueueLevelMeterState mean;
    // A negative index lands here too. The dB values are averaged as they are: -20 and -40 give
    // -10 + -20 = -30.
    for (const auto& level : levels) {
        mean.mAveragePower += level.mAveragePower / float(channels);
        mean.mPeakPower += level.mPeakPower / float(channels);
    }
    return mean;
}
