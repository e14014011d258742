#pragma once
#include "platform/media/AudioQueueInput.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HVRecordSound;

class HVRecordSoundBaseSettingDelegate {
public:
    virtual ~HVRecordSoundBaseSettingDelegate() = default;
    virtual void HVRecordSoundInputData(HVRecordSound*, const std::vector<uint8_t>&) {}
};

struct AQCallbackStruct {
    lumora::AudioStreamBasicDescription mDataFormat;
    lumora::AudioInputQueueRef queue = nullptr;
    lumora::AudioQueueBufferRef mBuffers[3] = {};
    uint32_t frameSize = 0;
    int64_t recPtr = 0;
    int32_t run = 0;
};

// What a recorder does with its buffers: collects them, tells a delegate, appends them to a
// file in chunks, and can meter levels. Hooks run around each state change.
class HVRecordSoundBaseSetting {
public:
    virtual ~HVRecordSoundBaseSetting() = default;
    virtual void AQInputCallback(HVRecordSound* recorder, lumora::AudioInputQueueRef queue,
                                 lumora::AudioQueueBufferRef buffer);
    void callInputDataDelegate(lumora::AudioQueueBufferRef buffer, HVRecordSound* sender);
    virtual void onAudioQueueInit(HVRecordSound* recorder);
    // A stop: what was collected and not yet written goes to the file.
    virtual void onClearaudioQueue(HVRecordSound*) { writeCollected(); }
    virtual void preStartRecord(HVRecordSound*) {}
    virtual void onStartRecord(HVRecordSound*) {}
    virtual void preStopRecord(HVRecordSound*) {}
    virtual void onStopRecord(HVRecordSound*) {}
    virtual void prePauseRecord(HVRecordSound*) {}
    virtual void onPauseRecord(HVRecordSound*) {}

    const std::string& savePatch() const { return _savePatch; }
    void setSavePatch(std::string path) { _savePatch = std::move(path); }
    void setDelegate(std::weak_ptr<HVRecordSoundBaseSettingDelegate> delegate) { _delegate = std::move(delegate); }
    bool enableLevelMetering() const { return _enableLevelMetering; }
    void setEnableLevelMetering(bool on) { _enableLevelMetering = on; }

protected:
    // With a save path: collects the buffer's bytes and appends them to the file past 10240
    // collected bytes, or whenever the recorder is not recording.
    void saveBuffer(HVRecordSound* recorder, lumora::AudioQueueBufferRef buffer);
    // Appends the collected bytes to the file at the save path (none: they are dropped).
    void writeCollected();

    std::vector<uint8_t> buffData;
    std::string _savePatch;
    std::weak_ptr<HVRecordSoundBaseSettingDelegate> _delegate;
    bool _enableLevelMetering = false;
};

// A microphone recorder on an audio queue input: 8000 Hz mono 16-bit unless a format is
// given, three rotating buffers, each filled buffer handed to the setting.
class HVRecordSound {
public:
    HVRecordSound();
    ~HVRecordSound();

    lumora::OSStatus start();
    lumora::OSStatus startWith(const lumora::AudioStreamBasicDescription* format, uint32_t frameSize);
    void audioQueueInit(const lumora::AudioStreamBasicDescription* format, uint32_t frameSize);
    lumora::OSStatus stop();
    lumora::OSStatus pause();
    void ClearaudioQueue();
    // {average, peak} in dB of a channel; any index past the channels gives their mean.
    lumora::AudioQueueLevelMeterState getLeLevelMetering(int32_t index);

    AQCallbackStruct aqc() const { return m_aqc; }
    void setAqc(const AQCallbackStruct& aqc) { m_aqc = aqc; }
    std::shared_ptr<HVRecordSoundBaseSetting> setting() const { return _setting; }
    void setSetting(std::shared_ptr<HVRecordSoundBaseSetting> setting) { _setting = std::move(setting); }
    int32_t recordState() const { return _recordState; }

private:
    static void inputCallback(void* user, lumora::AudioInputQueueRef queue, lumora::AudioQueueBufferRef buffer,
                              const lumora::AudioTimeStamp*, uint32_t, const void*);

    AQCallbackStruct m_aqc;
    std::shared_ptr<HVRecordSoundBaseSetting> _setting;
    // Set by the main thread, read by the capture thread's buffers.
    std::atomic<int32_t> _recordState = 0;
};
