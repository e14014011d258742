/*
 * Records the microphone over a backing track and converts files, both as commands on the
 * controller's thread. The public functions check their arguments, leave paths under c->lock,
 * install the extension hooks and queue a command, which run_command hands to its handler. A
 * recording feeds a RecordMixer from two taps, one on the renderer and one on the voice input; a
 * conversion has its own source, demuxer and converter. Pointers to these parts are swapped under
 * parts_lock, because effect and volume calls read them from other threads. The stop calls wait on
 * a counter that the thread raises after destroying the parts.
 */
#include "player/front/PlayerRecording.h"

#include "player/effects/AudioEffect.h"
#include "player/engine/AudioRenderer.h"
#include "player/engine/Demuxer.h"
#include "player/engine/MediaSource.h"
#include "player/engine/PlayerControllerPrivate.h"
#include "player/recording/FileConverter.h"
#include "player/recording/VoiceInput.h"
#include "platform/foundation/Log.h"

#include <strings.h>

#include <chrono>
#include <utility>

using namespace std::chrono_literals;

namespace {

constexpr int32_t kRecordChannels = 2;

int32_t music_tap(void* recorder, const void* samples, int32_t bytes)
{
    // A null buffer marks the end of the backing track, which the mixer has to be told of rather
    // than given as samples.
    if (!samples) {
        record_mixer_end_backing(static_cast<RecordMixer*>(recorder));
        return 0;
    }
    return record_mixer_write_music(static_cast<RecordMixer*>(recorder), samples, bytes);
}

int32_t voice_tap(void* recorder, const void* samples, int32_t bytes)
{
    return record_mixer_write_voice(static_cast<RecordMixer*>(recorder), samples, bytes);
}

void player_controller_on_convert_end(void* user)
{
    // Only reports the end. The converter and its input stay in place until the stop command takes
    // them down.
    player_controller_report(static_cast<PlayerController*>(user), PLAYER_EVENT_CONVERT_DONE, 0);
}

void do_start_record(PlayerController* c, const PlayerCommandData& command, uint64_t generation)
{
    // Read without parts_lock because the commands that change these pointers run one after
    // another on this same thread.
    if (c->voice || c->recorder) {
        lumora::Log::write("a recording runs already");
        return;
    }
    const int32_t rate = c->record_rate;
    if (c->backing_track) {
        std::string url;
        {
            // Copied out so that the lock is not held during the open, which may take long and
            // would block callers posting commands.
            std::lock_guard guard(c->lock);
            url = c->url;
        }
        // The backing track is opened at the recording's rate and channel count, the same ones
        // given to the voice input and the mixer below.
        player_controller_run_open(c, url, AudioFormat{rate, kRecordChannels, 1, 0}, generation);
    }
    c->record_state = PLAYER_RECORD_STARTING;
    VoiceInput* voice = voice_input_create(rate, kRecordChannels);
    AudioRenderer* renderer = c->renderer;
    const int32_t kind = !renderer                                            ? RECORD_BACKING_NONE
                         : strncasecmp(command.text.c_str(), "rtmp://", 7) == 0 ? RECORD_BACKING_MIXED
                                                                                : RECORD_BACKING_SPLIT;
    RecordMixer* recorder = record_mixer_create(command.text.c_str(), player_format_name(command.argument), kind,
                                                rate, kRecordChannels);
    {
        std::lock_guard guard(c->parts_lock);
        c->voice = voice;
        c->recorder = recorder;
    }
    if (recorder) {
        // The taps go in before the voice input starts, and before a backing track opened here
        // starts, so the mixer gets both from their first samples.
        audio_renderer_set_tap(renderer, music_tap, recorder);
        voice_input_set_tap(voice, voice_tap, recorder);
    }
    c->record_state = PLAYER_RECORD_RUNNING;
    player_controller_report(c, PLAYER_EVENT_RECORD_STARTED, 0);
    // Only a backing track opened by this command needs starting; a stream that was playing
    // already just gains the tap.
    if (c->backing_track)
        audio_renderer_start(renderer);
    voice_input_start(voice);
}

// While paused the recorder drops the backing track that keeps playing, so that it does not
// pile up ahead of the voice.
void do_pause_record(PlayerController* c, bool pause)
{
    if (!c->voice)
        return;
    // Each direction acts only from the matching state, so a repeated pause or a resume without a
    // pause changes nothing.
    if (pause && c->record_state == PLAYER_RECORD_RUNNING) {
        c->record_state = PLAYER_RECORD_PAUSED;
        voice_input_pause(c->voice);
        record_mixer_set_paused(c->recorder, 1);
    } else if (!pause && c->record_state == PLAYER_RECORD_PAUSED) {
        c->record_state = PLAYER_RECORD_RUNNING;
        // The reverse of the pausing order: the mixer accepts samples again before the microphone
        // delivers them.
        record_mixer_set_paused(c->recorder, 0);
        voice_input_resume(c->voice);
    }
}

// The voice input goes first and the renderer's tap next, so nothing writes into the
// recorder once it is destroyed.
void do_stop_record(PlayerController* c)
{
    c->record_state = PLAYER_RECORD_STOPPED;
    VoiceInput* voice;
    RecordMixer* recorder;
    {
        // Taken out under the lock but destroyed after it. Other threads then find null instead of
        // a part that is being destroyed, and do not wait for the destruction.
        std::lock_guard guard(c->parts_lock);
        voice = std::exchange(c->voice, nullptr);
        recorder = std::exchange(c->recorder, nullptr);
    }
    voice_input_destroy(voice);
    audio_renderer_set_tap(c->renderer, nullptr, nullptr);
    record_mixer_destroy(recorder);
    std::lock_guard guard(c->lock);
    // Raised even when nothing was recording, as the caller waits for this count and not for a
    // recorder.
    ++c->records_stopped;
    c->wake.notify_all();
}

void refuse_convert(PlayerController* c, int error)
{
    player_controller_report(c, PLAYER_EVENT_ERROR, error);
}

// A conversion reads its own input; while another input is open (or converting) the two
// would share the status and the process-wide destination writer, so it is refused.
void do_start_convert(PlayerController* c, int32_t format_type)
{
    if (c->source || c->convert_source || c->converter)
        return refuse_convert(c, PLAYER_ERROR_OTHER);
    std::string path, destination;
    {
        std::lock_guard guard(c->lock);
        path = c->convert_path;
        destination = c->convert_destination;
    }
    const int32_t rate = c->record_rate;
    MediaSource* source = player_controller_open_source(c, path);
    if (const int error = player_controller_source_io(source, path)) {
        media_source_close(source);
        c->status = PLAYER_STATUS_ERROR;
        return refuse_convert(c, error);
    }
    AudioFormat format{rate, kRecordChannels, 1, 0};
    int error = 0;
    Demuxer* demuxer = demuxer_open(source, &format, DEMUXER_CONVERT, &error);
    StreamDecoder* audio = demuxer_audio_decoder(demuxer);
    if (!audio) {
        demuxer_close(demuxer);
        media_source_close(source);
        // Without a demuxer the error is the one its opening gave; with a demuxer but no audio
        // decoder, the input has no usable audio stream.
        return refuse_convert(c, demuxer ? PLAYER_ERROR_NO_STREAM : error);
    }
    c->status = PLAYER_STATUS_READY;
    FileConverter* converter =
        file_converter_create(destination.c_str(), player_format_name(format_type), rate, kRecordChannels, audio);
    {
        // Stored even when no converter was made, so that the stop command can close the source
        // and the demuxer.
        std::lock_guard guard(c->parts_lock);
        c->convert_source = source;
        c->convert_demuxer = demuxer;
        c->converter = converter;
    }
    if (!converter)
        return;
    if (!c->denoise_off)
        audio_effect_release(player_controller_add_effect(c, AUDIO_EFFECT_NOISE_SUPPRESSION));
    // Reported before the converter starts, so that the end event cannot overtake it. The end
    // callback is set before the start for a similar reason: a very short input could finish at
    // once.
    player_controller_report(c, PLAYER_EVENT_CONVERT_STARTED, 0);
    file_converter_set_end_callback(converter, player_controller_on_convert_end, c);
    file_converter_start(converter);
}

void do_stop_convert(PlayerController* c)
{
    FileConverter* converter;
    Demuxer* demuxer;
    MediaSource* source;
    {
        std::lock_guard guard(c->parts_lock);
        converter = std::exchange(c->converter, nullptr);
        demuxer = std::exchange(c->convert_demuxer, nullptr);
        source = std::exchange(c->convert_source, nullptr);
    }
    // Only a conversion's end stops the player; a stray stop leaves a playing input alone.
    if (source)
        c->status = PLAYER_STATUS_STOPPED;
    // Taken down from the user to the used: the converter reads from the demuxer's decoder, and
    // the demuxer reads from the source.
    file_converter_destroy(converter);
    demuxer_close(demuxer);
    media_source_close(source);
    std::lock_guard guard(c->lock);
    c->convert_path.clear();
    c->convert_destination.clear();
    ++c->converts_stopped;
    c->wake.notify_all();
}

void run_command(PlayerController* c, const PlayerCommandData& command, uint64_t generation)
{
    // Runs on the controller's thread; numbers not listed here are ignored.
    switch (command.number) {
    case PLAYER_COMMAND_START_RECORD:
        return do_start_record(c, command, generation);
    case PLAYER_COMMAND_PAUSE_RECORD:
        return do_pause_record(c, true);
    case PLAYER_COMMAND_RESUME_RECORD:
        return do_pause_record(c, false);
    case PLAYER_COMMAND_START_CONVERT:
        return do_start_convert(c, command.argument);
    case PLAYER_COMMAND_STOP_RECORD:
        return do_stop_record(c);
    case PLAYER_COMMAND_STOP_CONVERT:
        return do_stop_convert(c);
    }
}

// At destroy the quit comes after these, so the thread runs them before it ends.
void finish(PlayerController* c)
{
    player_controller_post_command(c, {PLAYER_COMMAND_STOP_RECORD, 0, {}});
    player_controller_post_command(c, {PLAYER_COMMAND_STOP_CONVERT, 0, {}});
}

// The parts are read under parts_lock, which the caller holds.
AudioEffect* add_voice_effect(PlayerController* c, int kind)
{
    // While a renderer exists the effect goes to the microphone. Without one the converter is
    // asked first, and the microphone only if that gives no effect.
    AudioEffect* effect = c->renderer ? nullptr : file_converter_add_effect(c->converter, kind);
    return effect ? effect : voice_input_add_effect(c->voice, kind);
}

void attach(PlayerController* c)
{
    std::lock_guard guard(c->lock);
    // The hooks are installed once, by the first command posted from here; later calls find them
    // set.
    if (!c->extension.run)
        c->extension = {run_command, finish, add_voice_effect};
}

void post(PlayerController* c, PlayerCommandData command)
{
    attach(c);
    player_controller_post_command(c, std::move(command));
}

// Posts `number` and waits until the thread has run it (the counter has moved past it).
void post_and_wait(PlayerController* c, int32_t number, uint64_t PlayerController::*counter)
{
    // Must not be called from the controller's thread, which would then wait for a command that
    // only it can run.
    attach(c);
    std::unique_lock held(c->lock);
    // Read and queued under one lock, so the counter cannot move in between: at 4, the wait ends
    // when it reaches 5.
    const uint64_t target = c->*counter + 1;
    c->commands.push_back({number, 0, {}});
    c->wake.notify_all();
    // After 30 seconds the caller goes on with only a log line, so returning does not by itself
    // prove that the command has run.
    if (!c->wake.wait_for(held, 30s, [&] { return c->*counter >= target; }))
        lumora::Log::write("player command did not finish in time");
}

} // namespace

const char* player_format_name(int32_t format_type)
{
    switch (format_type) {
    case 1:
        return "ipod";
    case 2:
        return "flv";
    case 3:
        return "wav";
    }
    return nullptr;
}

void player_controller_start_record(PlayerController* c, const char* backing_url, const char* path,
                                    int32_t format_type)
{
    if (!c || !path)
        return;
    if (backing_url) {
        // What plays is stopped before the URL is replaced and the flag set; the flag is what
        // makes the start command open the URL.
        player_controller_stop(c);
        std::lock_guard guard(c->lock);
        c->url = backing_url;
        c->backing_track = 1;
    }
    post(c, {PLAYER_COMMAND_START_RECORD, format_type, path});
}

void player_controller_pause_record(PlayerController* c)
{
    if (c)
        post(c, {PLAYER_COMMAND_PAUSE_RECORD, 0, {}});
}

void player_controller_resume_record(PlayerController* c)
{
    if (c)
        post(c, {PLAYER_COMMAND_RESUME_RECORD, 0, {}});
}

void player_controller_stop_record(PlayerController* c)
{
    if (!c)
        return;
    // Reads and clears the flag in one step. Playback stops only if the recording brought its own
    // backing track; a stream that was playing before goes on.
    if (c->backing_track.exchange(0))
        player_controller_stop(c);
    post_and_wait(c, PLAYER_COMMAND_STOP_RECORD, &PlayerController::records_stopped);
}

int32_t player_controller_record_state(PlayerController* c)
{
    return c ? c->record_state.load() : 0;
}

void player_controller_start_convert(PlayerController* c, const char* source, const char* destination,
                                     int32_t format_type)
{
    if (!c || !source || !destination)
        return;
    {
        // Both paths travel through the controller, as the command itself carries only the format.
        // The handler copies them out under the same lock.
        std::lock_guard guard(c->lock);
        c->convert_path = source;
        c->convert_destination = destination;
    }
    post(c, {PLAYER_COMMAND_START_CONVERT, format_type, {}});
}

void player_controller_stop_convert(PlayerController* c)
{
    if (c)
        post_and_wait(c, PLAYER_COMMAND_STOP_CONVERT, &PlayerController::converts_stopped);
}
