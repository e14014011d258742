#pragma once

class IosAudioPlayer;

// Told when the audio session is interrupted (state 1) and when the interruption ends (state 0).
class IosAudioPlayerDelegate {
public:
    virtual ~IosAudioPlayerDelegate() = default;
    virtual void IosAudioPlayerBeginInterruptionWithState(IosAudioPlayer& player, int state) {}
    virtual void IosAudioPlayerEndInterruptionWithState(IosAudioPlayer& player, int state) {}
};
