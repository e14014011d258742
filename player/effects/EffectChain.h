#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

struct AudioEffect;

// Up to five effect slots run in order over each block. The chain owns its slots and destroys
// them with itself. One thread runs the chain while others may add slots: a slot is written
// once into an empty position.
class EffectChain {
public:
    static constexpr int kSlots = 5;
    // What `add` does once all five positions are taken.
    enum class WhenFull {
        KeepUnplaced, // makes and returns the slot, which is never run
        Refuse,       // makes nothing and returns none
    };

    EffectChain(int32_t sampleRate, int32_t channels, WhenFull whenFull = WhenFull::KeepUnplaced);
    ~EffectChain();
    EffectChain(const EffectChain&) = delete;
    EffectChain& operator=(const EffectChain&) = delete;

    // A slot of `kind` at the chain's rate and channels in the first empty position; with all
    // five taken, as the chain's WhenFull says. None when it cannot be made.
    AudioEffect* add(int kind);
    // Runs the slots over `samples`; *bytes follows the block's length. A slot that hands back a
    // new buffer continues the block in it: the last such buffer is returned (the caller frees
    // it with std::free), otherwise none and the block is in `samples`.
    int16_t* process(int16_t* samples, int32_t* bytes);

private:
    const int32_t m_sampleRate;
    const int32_t m_channels;
    const WhenFull m_whenFull;
    std::atomic<AudioEffect*> m_slots[kSlots] = {};
    std::mutex m_addLock;
    std::vector<AudioEffect*> m_unplaced; // under m_addLock
};
