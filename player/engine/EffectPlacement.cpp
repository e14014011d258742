// Which chain an effect goes to. Equaliser and pitch shape the song; the other kinds shape a
// voice: the voice track of an input that has one, else (nothing playing) the converter's,
// else the microphone's. The last two belong to the recording side, reached through its
// extension.
#include "player/effects/AudioEffect.h"
#include "player/engine/AudioRenderer.h"
#include "player/engine/PlayerControllerPrivate.h"

#include <mutex>

AudioEffect* player_controller_add_effect(PlayerController* c, int kind)
{
    if (!c || kind < AUDIO_EFFECT_REVERB || kind > AUDIO_EFFECT_NOISE_SUPPRESSION)
        return nullptr;
    PlayerControllerExtension extension;
    {
        std::lock_guard guard(c->lock);
        extension = c->extension;
    }
    // The hold is taken before the parts can change, so a close on the command thread that
    // destroys the chain right after leaves the caller a closed slot, never a freed one.
    std::lock_guard guard(c->parts_lock);
    if (kind == AUDIO_EFFECT_EQUALIZER || kind == AUDIO_EFFECT_PITCH_TEMPO)
        return audio_effect_retain(audio_renderer_add_effect(c->renderer, kind));
    AudioEffect* effect = audio_renderer_add_second_effect(c->renderer, kind);
    if (!effect && extension.add_voice_effect)
        effect = extension.add_voice_effect(c, kind);
    return audio_effect_retain(effect);
}
