/*
 * Pins how audio file statuses turn into text and how AAC packets are read back. A status passed
 * to the raising function becomes an exception with a fixed name and reason, whereas the AAC
 * writers log their failures. The same writers then produce a short tone, which MusicChunker hands
 * out one packet at a time until none is left. The file has to be closed before that reading
 * starts.
 */
#include "player/recording/AudioFileRaise.h"
#include "player/recording/MusicChunker.h"
#include "player/recording/RecordFiles.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "tests/player/recording/AudioKit.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::test;

namespace {

struct Raised {
    OSStatus status;
    const char* name;
    const char* reason;
};

// The texts must match exactly, spelling included. The last two rows are unknown statuses,
// reported as the number and then its four bytes as characters: abcd is 0x61626364, or 1633837924,
// whereas the bytes of -39 (0xffffffd9) come out as question marks.
const Raised kRaised[] = {
    {kAudioFileInvalidChunkError, "AudioFileInvalidChunkError",
     "Either the chunk does not exist in the file or it is not supported by the file."},
    {kAudioFileInvalidFileError, "AudioFileInvalidFileError",
     "The file is malformed, or otherwise not a valid instance of an audio file of its type."},
    {kAudioFileUnsupportedDataFormatError, "AudioFileUnsupportedDataFormatError",
     "The data format is not supported by the output file type."},
    {kAudioFileDoesNotAllow64BitDataSizeError, "AudioFileDoesNotAllow64BitDataSizeError",
     "The file offset was too large for the file type. The AIFF and WAVE file format types have 32-bit file size "
     "limits."},
    {kAudioFileOperationNotSupportedError, "AudioFileOperationNotSupportedError",
     "The operation cannot be performed. For example, setting the kAudioFilePropertyAudioDataByteCount constant to "
     "increase the size of the audio data in a file is not a supported operation. Write the data instead."},
    {kAudioFileNotOptimizedError, "AudioFileNotOptimizedError",
     "The chunks following the audio data chunk are preventing the extension of the audio data chunk. To write more "
     "data, you must optimize the file."},
    {kAudioFileInvalidPacketOffsetError, "AudioFileInvalidPacketOffsetError",
     "A packet offset was past the end of the file, or not at the end of the file when a VBR format was written, or a "
     "corrupt packet size was read when the packet table was built."},
    {kAudioFilePermissionsError, "AudioFilePermissionsError",
     "The operation violated the file permissions. For example, an attempt was made to write to a file opened with the "
     "kAudioFileReadPermission constant."},
    {kAudioFileUnsupportedPropertyError, "AudioFileUnsupportedPropertyError", "A file property is not supported."},
    {kAudioFileUnsupportedFileTypeError, "AudioFileUnsupportedFileTypeError", "The file type is not supported."},
    {kAudioFileUnspecifiedError, "AudioFileUnspecifiedError", "An unspecified error occured."},
    {-50, "AudioFileBadParameter",
     "An invalid parameter was passed, possibly the current packet and/or the inNumberOfPackets."},
    {OSStatus(fourCC("abcd")), "AudioFileUknownError", "An unknown error type 1633837924 occured. [abcd]"},
    {kAudioFileEndOfFileError, "AudioFileUknownError", "An unknown error type -39 occured. [\?\?\?\?]"},
};

} // namespace

TEST(AudioFileRaise, EachStatusRaisesItsNameAndReason)
{
    // Zero means success and must pass without an exception.
    EXPECT_NO_THROW(audio_file_raise(0));
    for (const Raised& c : kRaised) {
        try {
            audio_file_raise(c.status);
            ADD_FAILURE() << c.name << " not raised";
        } catch (const AudioFileException& e) {
            EXPECT_EQ(e.name(), c.name);
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
}

TEST(AudioFileRaise, WritersLogTheStatusName)
{
    EXPECT_STREQ(audio_file_status_name(kAudioFileFileNotFoundError), "kAudioFileFileNotFoundError");
    EXPECT_STREQ(audio_file_status_name(12345), "unknown error");
    // Has to exist before the failing calls, since it is searched for what they log.
    LogCapture log;
    ExtAudioFileRef file = nullptr;
    // The folder doesn't exist, so creation fails and the handle stays null. The write below is
    // then given that null handle and must log -50.
    aac_file_create(&file, 44100, 2, "/nonexistent-folder/x.m4a", kAudioFileAAC_ADTSType);
    EXPECT_EQ(file, nullptr);
    // 4096 bytes are 1024 frames of 2 channels at 2 bytes each; the temporary vector lives until
    // the call returns.
    aac_file_write(1024, 2, std::vector<int16_t>(2048).data(), 4096, &file);
    EXPECT_TRUE(log.contains("AudioFileSetProperty fail: Error Domain=NSOSStatusErrorDomain Code=-43 \"(null)\"\n"
                             "kAudioFileFileNotFoundError"));
    EXPECT_TRUE(log.contains("ExtAudioFileWrite fail: Error Domain=NSOSStatusErrorDomain Code=-50"));
}

// Upper-case AAC is listed beside the lower-case form because both must give the same type.
TEST(MusicChunker, HintsByExtension)
{
    const std::pair<const char*, AudioFileTypeID> cases[] = {
        {"mp3", kAudioFileMP3Type},   {"wav", kAudioFileWAVEType},     {"aifc", kAudioFileAIFCType},
        {"aiff", kAudioFileAIFFType}, {"m4a", kAudioFileM4AType},      {"mp4", kAudioFileMPEG4Type},
        {"caf", kAudioFileCAFType},   {"aac", kAudioFileAAC_ADTSType}, {"AAC", kAudioFileAAC_ADTSType},
    };
    for (const auto& [extension, type] : cases)
        EXPECT_EQ(MusicChunker::hintForFileExtension(extension), type) << extension;
}

TEST(MusicChunker, ReadsPacketsWithoutFileBytesUpToTheLast)
{
    const std::string path = (AppFolders::caches() / "tone.aac").string();
    ExtAudioFileRef file = nullptr;
    ASSERT_EQ(aac_file_create(&file, 44100, 2, path.c_str(), kAudioFileAAC_ADTSType), 0);
    const auto tone = stereoTone(440, 0.5, 44100);
    // Interleaved stereo has two samples per frame: 0.5 s is 22050 frames, 44100 samples and 88200
    // bytes.
    ASSERT_EQ(aac_file_write(int32_t(tone.size() / 2), 2, tone.data(), int32_t(tone.size() * 2), &file), 0);
    // Disposing flushes the encoder and completes the file; read before this, it could lack its
    // last packets.
    ExtAudioFileDispose(file);

    auto chunker = MusicChunker::initWithURL(path, "aac");
    ASSERT_TRUE(chunker);
    int64_t packets = 0;
    // Stops at the first packet that can't be read. `packets` is then both the count and the index
    // just past the end, which is asked for once more below.
    for (;; ++packets) {
        // Goes in as the number wanted and comes back as the number delivered, so it is set anew
        // on each pass.
        uint32_t count = 1;
        const auto data = chunker->packetData(packets, &count);
        if (!data)
            break;
        ASSERT_EQ(count, 1u);
        ASSERT_FALSE(data->empty());
        // A raw AAC packet: never an ADTS sync word (or any other file bytes) in front.
        EXPECT_FALSE((*data)[0] == 0xff && ((*data)[1] & 0xf0) == 0xf0) << packets;
    }
    // 0.5 s is 22 frames of 1024, the encoder's lead-in and the flushed rest added.
    EXPECT_GE(packets, 22);
    uint32_t count = 1;
    EXPECT_FALSE(chunker->packetData(packets, &count));
    EXPECT_FALSE(MusicChunker::initWithURL((AppFolders::caches() / "missing.aac").string(), "aac"));
}
