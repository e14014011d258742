#pragma once
#include "player/recording/HVRecordSound.h"
#include "platform/media/AudioQueue.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct VoiceInput;

// The karaoke settings of a recorder: with headphones the microphone is played back through an
// output queue of three buffers, and every block, widened to stereo, goes through a voice input
// (its tap, effects and gain). Blocks reach the voice input only when `channel` is 2 and a
// context is set, the two-channel voice input that the widening is made for.
class KTVHVRecordSoundBaseSetting : public HVRecordSoundBaseSetting {
public:
    KTVHVRecordSoundBaseSetting() = default;
    ~KTVHVRecordSoundBaseSetting() override;

    void onAudioQueueInit(HVRecordSound* recorder) override;
    void onClearaudioQueue(HVRecordSound* recorder) override;
    void preStopRecord(HVRecordSound*) override { pauseOutput(); }
    void onPauseRecord(HVRecordSound*) override { pauseOutput(); }
    void AQInputCallback(HVRecordSound* recorder, lumora::AudioInputQueueRef queue,
                         lumora::AudioQueueBufferRef buffer) override;

    // 0-2 for one of the three output buffers, else -1.
    int FindQueueBufferIndex(lumora::AudioQueueBufferRef buffer) const;

    VoiceInput* callBackContext() const { return _callBackContext; }
    void setCallBackContext(VoiceInput* context) { _callBackContext = context; }
    int32_t sample_rate() const { return _sample_rate; }
    void setSample_rate(int32_t rate) { _sample_rate = rate; }
    int32_t channel() const { return _channel; }
    void setChannel(int32_t channel) { _channel = channel; }
    // Bytes of each output buffer.
    int32_t bufferSize() const { return _bufferSize; }
    void setBufferSize(int32_t size) { _bufferSize = size; }

private:
    static void MyAudioQueueOutputCallback(void* user, lumora::AudioQueueRef queue, lumora::AudioQueueBufferRef buffer);
    void monitor(lumora::AudioQueueBufferRef input);
    void feedVoiceInput(lumora::AudioQueueBufferRef input);
    void pauseOutput();
    void disposeOutput();

    lumora::AudioQueueRef _stplayQueue = nullptr;
    lumora::AudioQueueBufferRef _playBuffers[3] = {};
    std::atomic<bool> _isInUse[3] = {};
    std::atomic<int32_t> _fillIndex{0};
    std::atomic<bool> m_outputRunning{false};
    VoiceInput* _callBackContext = nullptr;
    int32_t _sample_rate = 0;
    int32_t _channel = 0;
    int32_t _bufferSize = 0;
    // The widened block; kept between callbacks so that only a larger block allocates.
    std::vector<int16_t> m_stereo;
};
