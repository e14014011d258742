/*
 * Keeps effect slots in fixed positions and passes each block through them in position order.
 * add() fills positions under a lock, while process() takes no lock and reads each position
 * atomically, so it can run as slots are added.
 */
#include "player/effects/EffectChain.h"

#include "player/effects/AudioEffect.h"

#include <cstdlib>

EffectChain::EffectChain(int32_t sampleRate, int32_t channels, WhenFull whenFull)
    : m_sampleRate(sampleRate), m_channels(channels), m_whenFull(whenFull)
{
}

EffectChain::~EffectChain()
{
    for (auto& slot : m_slots)
        audio_effect_destroy(slot.exchange(nullptr));
    for (AudioEffect* effect : m_unplaced)
        audio_effect_destroy(effect);
}

AudioEffect* EffectChain::add(int kind)
{
    std::lock_guard lock(m_addLock);
    std::atomic<AudioEffect*>* free = nullptr;
    for (auto& slot : m_slots) {
        if (!slot.load()) {
            free = &slot;
            break;
        }
    }
    if (!free && m_whenFull == WhenFull::Refuse)
        return nullptr;
    AudioEffect* effect = audio_effect_create(kind, m_sampleRate, m_channels);
    if (!effect)
        return nullptr;
    // Stored only once fully created, as process() may pick it up at once.
    if (free)
        free->store(effect);
    else
        m_unplaced.push_back(effect);
    return effect;
}

int16_t* EffectChain::process(int16_t* samples, int32_t* bytes)
{
    int16_t* owned = nullptr;
    for (auto& slot : m_slots) {
        AudioEffect* effect = slot.load();
        if (!effect)
            continue;
        int16_t* fresh = nullptr;
        audio_effect_process(effect, owned ? owned : samples, *bytes, &fresh, bytes);
        if (fresh) {
            // Frees the earlier slot's buffer once its successor is ready; `samples` stays the
            // caller's.
            std::free(owned);
            owned = fresh;
        }
    }
    return owned;
}
