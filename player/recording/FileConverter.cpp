/*
 * Moves decoded audio from a stream decoder into one process-wide destination file on a worker
 * thread. Creating a converter opens the file and starts the thread, which leaves the decoder
 * alone until the start call; it then pops and writes frames until the decoder reports its end,
 * and calls back. The file stays open after that callback, until the converter is destroyed. The
 * decoder is borrowed, so it must outlive the converter.
 */
#include "player/recording/FileConverter.h"

#include "platform/media/ExtAudioFile.h"
#include "player/engine/StreamDecoder.h"
#include "player/recording/RecordFiles.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace lumora;

namespace {
// Shared by all converters: opening a new destination disposes of the one before it. The handle is
// swapped and cleared under the record files lock.
ExtAudioFileRef g_destination = nullptr;
int32_t g_channels = 0;
constexpr auto kIdle = std::chrono::milliseconds(1);
} // namespace

struct FileConverter {
    StreamDecoder* decoder = nullptr;
    int32_t block_bytes = 0;
    std::atomic<int32_t> stop{0};
    int32_t thread_started = 0;
    std::atomic<int32_t> running{0};
    std::atomic<FileConverterEndCallback> end_callback{nullptr};
    std::atomic<void*> end_user_data{nullptr};
    std::thread thread;

    void run();
};

void FileConverter::run()
{
    // Recovers the channel count: 2 channels were stored as 4096, and 4096 / 2048 is 2. It cannot
    // be 0, as creation refuses counts below 1.
    const int32_t channels = block_bytes / 2048;
    for (;;) {
        if (stop.load())
            return;
        if (running.load()) {
            int32_t state = 0;
            if (DecodedFrame* frame = stream_decoder_pop_audio(decoder, &state)) {
                // Samples are 16-bit, so 4096 bytes of stereo are 4096 / (2 * 2) = 1024 frames.
                // The popped frame belongs to this loop, which frees it and pops again without
                // sleeping.
                convert_file_write(frame->size / (2 * channels), frame->data, frame->size);
                std::free(frame);
                continue;
            }
            // Looked at only when no frame came out, so a frame delivered along with the end state
            // is still written.
            if (state == BUFFER_ENDED)
                break;
        }
        // The decoder offers no wait of its own: poll it, as the read thread fills it.
        std::this_thread::sleep_for(kIdle);
    }
    FileConverterEndCallback callback = end_callback.load();
    void* user_data = end_user_data.load();
    if (callback && user_data)
        callback(user_data);
}

FileConverter* file_converter_create(const char* destination, const char*, int32_t sample_rate, int32_t channels,
                                     StreamDecoder* decoder)
{
    if (channels <= 0)
        return nullptr;
    auto* converter = new FileConverter;
    converter->decoder = decoder;
    convert_file_open(destination, sample_rate, channels);
    // Set before the thread exists, because run() reads it without synchronisation.
    converter->block_bytes = channels * 2048;
    converter->thread = std::thread([converter] { converter->run(); });
    converter->thread_started = 1;
    return converter;
}

void file_converter_set_end_callback(FileConverter* converter, FileConverterEndCallback callback, void* user_data)
{
    if (!converter)
        return;
    // Data goes in before the callback, and run() loads them in the reverse order, so a first
    // callback it sees has its data. A null user_data keeps the callback from being called.
    converter->end_user_data = user_data;
    converter->end_callback = callback;
}

void file_converter_start(FileConverter* converter)
{
    if (converter)
        converter->running = 1;
}

AudioEffect* file_converter_add_effect(FileConverter* converter, int kind)
{
    return converter ? stream_decoder_add_second_effect(converter->decoder, kind) : nullptr;
}

void file_converter_set_main_volume(FileConverter* converter, float volume)
{
    if (converter)
        stream_decoder_set_main_volume(converter->decoder, volume);
}

void file_converter_set_second_volume(FileConverter* converter, float volume)
{
    if (converter)
        stream_decoder_set_second_volume(converter->decoder, volume);
}

void file_converter_destroy(FileConverter* converter)
{
    if (!converter)
        return;
    // The join must come before the close and the delete, as the thread uses both the file and the
    // converter. Not to be called from the end callback: that runs on this very thread, which
    // cannot join itself.
    converter->stop = 1;
    if (converter->thread_started)
        converter->thread.join();
    convert_file_close();
    delete converter;
}

void convert_file_open(const char* path, int32_t sample_rate, int32_t channels)
{
    ExtAudioFileRef file = nullptr;
    aac_file_create(&file, sample_rate, channels, path, kAudioFileM4AType);
    std::lock_guard lock(record_files_lock());
    if (g_destination)
        ExtAudioFileDispose(g_destination);
    g_destination = file;
    g_channels = channels;
}

int32_t convert_file_write(int32_t frames, const void* samples, int32_t bytes)
{
    return aac_file_write(frames, g_channels, samples, bytes, &g_destination);
}

void convert_file_close()
{
    std::lock_guard lock(record_files_lock());
    if (g_destination)
        ExtAudioFileDispose(g_destination);
    g_destination = nullptr;
}
