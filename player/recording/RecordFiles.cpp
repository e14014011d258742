/*
 * Keeps the two intermediate AAC files of the current recording and moves their contents into its
 * muxer at the end. Opening the muxer opens both files; the mixer's thread then writes PCM, which
 * ExtAudioFile encodes. record_files_finish drains the mixer, closes the files and copies their
 * packets. It has to run before the muxer is destroyed, since that clears g_muxer and leaves the
 * packets nowhere to go.
 */
#include "player/recording/RecordFiles.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextFormat.h"
#include "player/recording/AudioFileRaise.h"
#include "player/recording/M4aMuxer.h"
#include "player/recording/MusicChunker.h"
#include "player/recording/RecordMixer.h"

#include <string>

using namespace lumora;

namespace {

// `closed` is kept apart from a null handle: a closed file skips late writes quietly, while a file
// that could not be created still reaches ExtAudioFileWrite and has its failure logged. The path
// outlives the handle because the packets are read back from it.
struct RecordFile {
    ExtAudioFileRef handle = nullptr;
    std::string path;
    bool closed = false;
};

// Guarded by the writers' lock, except the muxer pointer which is written and read on the
// command thread and by the finishing step, in order.
RecordFile g_music;
RecordFile g_voice;
M4aMuxer* g_muxer = nullptr;

constexpr size_t kMaxPath = 1023;

void log_status(const char* what, OSStatus status)
{
    Log::write(stringWithFormat("%s fail: %s\n%s", what, audio_file_status_error(status).c_str(),
                                audio_file_status_name(status)));
}

void open_record_file(RecordFile& file, const char* name, int32_t sample_rate, int32_t channels)
{
    std::string path = (AppFolders::caches() / name).string();
    if (path.size() > kMaxPath)
        path.resize(kMaxPath);
    ExtAudioFileRef handle = nullptr;
    // Done before taking the lock, so setting up the encoder does not hold up a writer. The status
    // is not checked here, as aac_file_create logs it.
    aac_file_create(&handle, sample_rate, channels, path.c_str(), kAudioFileAAC_ADTSType);
    std::lock_guard lock(record_files_lock());
    if (file.handle)
        ExtAudioFileDispose(file.handle);
    // Resets `closed` as well, which opens the file to writes again after an earlier finish.
    file = {handle, path, false};
}

void close_record_file(RecordFile& file)
{
    if (file.handle)
        ExtAudioFileDispose(file.handle);
    file.handle = nullptr;
    file.closed = true;
}

} // namespace

std::mutex& record_files_lock()
{
    // Created on first use, which C++ makes thread-safe, so it does not depend on the order in
    // which globals are initialised.
    static std::mutex lock;
    return lock;
}

int32_t aac_file_create(ExtAudioFileRef* out, int32_t sample_rate, int32_t channels, const char* path,
                        AudioFileTypeID type)
{
    if (!out)
        return -50;
    *out = nullptr;
    // `format` is what the file stores and `client` is what callers pass in; ExtAudioFile converts
    // between them.
    AudioStreamBasicDescription format;
    format.mSampleRate = sample_rate;
    format.mFormatID = kAudioFormatMPEG4AAC;
    format.mChannelsPerFrame = uint32_t(channels > 0 ? channels : 0);
    format.mFramesPerPacket = 1024;
    OSStatus status = ExtAudioFileCreateWithURL(path, type, &format, nullptr, kAudioFileFlags_EraseFile, out);
    if (status == 0) {
        const uint32_t manufacturer = kAppleSoftwareAudioCodecManufacturer;
        AudioStreamBasicDescription client;
        client.mSampleRate = sample_rate;
        client.mFormatID = kAudioFormatLinearPCM;
        client.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
        // Interleaved PCM has one frame per packet, so stereo takes 2 * 2 = 4 bytes for either.
        client.mBytesPerPacket = client.mBytesPerFrame = 2 * format.mChannelsPerFrame;
        client.mFramesPerPacket = 1;
        client.mChannelsPerFrame = format.mChannelsPerFrame;
        client.mBitsPerChannel = 16;
        AudioConverterRef converter = nullptr;
        uint32_t size = sizeof(converter);
        const uint32_t quality = 96, bit_rate = 64000;
        // The order matters: setting the client format creates the converter, so the codec must be
        // chosen before it, and quality and bit rate can be set only after it. The chain stops at
        // the first failure and keeps that status.
        if (!(status = ExtAudioFileSetProperty(*out, kExtAudioFileProperty_CodecManufacturer, sizeof(manufacturer),
                                               &manufacturer)) &&
            !(status = ExtAudioFileSetProperty(*out, kExtAudioFileProperty_ClientDataFormat, sizeof(client), &client)) &&
            !(status = ExtAudioFileGetProperty(*out, kExtAudioFileProperty_AudioConverter, &size, &converter)) &&
            !(status = AudioConverterSetProperty(converter, kAudioConverterCodecQuality, sizeof(quality), &quality)) &&
            !(status = AudioConverterSetProperty(converter, kAudioConverterEncodeBitRate, sizeof(bit_rate), &bit_rate))) {
            const void* none = nullptr;
            // A null configuration makes ExtAudioFile pick up the settings changed directly on its
            // converter.
            status = ExtAudioFileSetProperty(*out, kExtAudioFileProperty_ConverterConfig, sizeof(none), &none);
        }
    }
    if (status != 0)
        log_status("AudioFileSetProperty", status);
    return status;
}

void aac_file_open_music(M4aMuxer* muxer, int32_t sample_rate, int32_t channels)
{
    g_muxer = muxer;
    open_record_file(g_music, "backaudio.m4a", sample_rate, channels);
}

void aac_file_open_voice(M4aMuxer*, int32_t sample_rate, int32_t channels)
{
    open_record_file(g_voice, "recorderaudio.m4a", sample_rate, channels);
}

int32_t aac_file_write(int32_t frames, int32_t channels, const void* samples, int32_t bytes, ExtAudioFileRef* file)
{
    std::lock_guard lock(record_files_lock());
    // The handle's address tells which file is meant; a pointer to some other handle is never
    // treated as closed. Testing under the lock that close_record_file runs under keeps a late
    // block away from a disposed handle.
    const bool closed = (file == &g_music.handle && g_music.closed) || (file == &g_voice.handle && g_voice.closed);
    if (closed)
        return 0;
    AudioBufferList list;
    list.mNumberBuffers = 1;
    // The list points at the caller's samples without copying; `frames` and `bytes` must agree, so
    // 1024 stereo frames need 4096 bytes.
    list.mBuffers[0] = {uint32_t(channels), uint32_t(bytes), const_cast<void*>(samples)};
    const OSStatus status = ExtAudioFileWrite(file ? *file : nullptr, uint32_t(frames), &list);
    if (status != 0)
        log_status("ExtAudioFileWrite", status);
    return status;
}

int32_t aac_file_write_music(int32_t frames, int32_t channels, const void* samples, int32_t bytes)
{
    return aac_file_write(frames, channels, samples, bytes, &g_music.handle);
}

int32_t aac_file_write_voice(int32_t frames, int32_t channels, const void* samples, int32_t bytes)
{
    return aac_file_write(frames, channels, samples, bytes, &g_voice.handle);
}

const char* record_files_music_path()
{
    // The pointer stays good until the next recording opens its file and replaces the string.
    return g_music.path.c_str();
}

const char* record_files_voice_path()
{
    return g_voice.path.c_str();
}

M4aMuxer* record_files_muxer()
{
    return g_muxer;
}

void record_files_forget_muxer(M4aMuxer* muxer)
{
    // The comparison keeps a newer recording's muxer in place when an older one is destroyed.
    if (g_muxer == muxer)
        g_muxer = nullptr;
}

void record_files_finish()
{
    Log::write("finishRecord");
    // What the recorder still holds belongs to the recording too.
    record_mixer_drain(record_mixer_current());
    std::string music, voice;
    {
        std::lock_guard lock(record_files_lock());
        // Disposing completes the files, so the packets can be read back whole.
        close_record_file(g_music);
        close_record_file(g_voice);
        music = g_music.path;
        voice = g_voice.path;
    }
    record_files_save_packets(music.c_str(), false);
    record_files_save_packets(voice.c_str(), true);
}

void record_files_save_packets(const char* path, bool voice)
{
    M4aMuxer* muxer = g_muxer;
    // The "aac" type selects the ADTS reader, matching how the files were created despite their
    // .m4a names.
    auto chunker = MusicChunker::initWithURL(path ? path : "", "aac");
    if (!chunker || !muxer)
        return;
    int64_t packet = 0;
    for (;;) {
        // One packet at a time, because the muxer advances its timestamp by one frame per call.
        uint32_t count = 1;
        const auto data = chunker->packetData(packet, &count);
        // Ends past the last packet and on an empty read, which could otherwise repeat without
        // moving on.
        if (!data || data->empty())
            return;
        // With a single-stream muxer, stream 1 does not exist and the muxer refuses these packets;
        // the result is not checked.
        if (voice)
            m4a_muxer_write_voice_packet(muxer, data->data(), int32_t(data->size()));
        else
            m4a_muxer_write_music_packet(muxer, data->data(), int32_t(data->size()));
        packet += count;
    }
}
