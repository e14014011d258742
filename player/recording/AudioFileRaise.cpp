/*
 * Turns a numeric status of the audio-file service into readable form: a thrown exception, a
 * constant's name or an error line. Raising and naming search the same constant table, and a row
 * may serve one and not the other; the error line is formatted from the number alone. A nonzero
 * status passed to the raising function always throws, since one without a named row gets a
 * general exception built from its number and bytes.
 */
#include "player/recording/AudioFileRaise.h"

#include "platform/foundation/TextFormat.h"
#include "platform/media/AudioFile.h"

#include <cctype>

using namespace lumora;

namespace {

// The constant serves the logs, the name and reason serve the exception. A row with a name needs a
// reason too: both become std::string, which cannot be built from null.
struct Known {
    OSStatus status;
    const char* constant;
    const char* name; // none: not raised by name
    const char* reason;
};

const Known kKnown[] = {
    {kAudioFileBadPropertySizeError, "kAudioFileBadPropertySizeError", nullptr, nullptr},
    {kAudioFileInvalidChunkError, "kAudioFileInvalidChunkError", "AudioFileInvalidChunkError",
     "Either the chunk does not exist in the file or it is not supported by the file."},
    {kAudioFileInvalidFileError, "kAudioFileInvalidFileError", "AudioFileInvalidFileError",
     "The file is malformed, or otherwise not a valid instance of an audio file of its type."},
    {kAudioFileUnsupportedDataFormatError, "kAudioFileUnsupportedDataFormatError", "AudioFileUnsupportedDataFormatError",
     "The data format is not supported by the output file type."},
    {kAudioFileDoesNotAllow64BitDataSizeError, "kAudioFileDoesNotAllow64BitDataSizeError",
     "AudioFileDoesNotAllow64BitDataSizeError",
     "The file offset was too large for the file type. The AIFF and WAVE file format types have 32-bit file size "
     "limits."},
    {kAudioFileOperationNotSupportedError, "kAudioFileOperationNotSupportedError", "AudioFileOperationNotSupportedError",
     "The operation cannot be performed. For example, setting the kAudioFilePropertyAudioDataByteCount constant to "
     "increase the size of the audio data in a file is not a supported operation. Write the data instead."},
    {kAudioFileNotOptimizedError, "kAudioFileNotOptimizedError", "AudioFileNotOptimizedError",
     "The chunks following the audio data chunk are preventing the extension of the audio data chunk. To write more "
     "data, you must optimize the file."},
    {kAudioFileInvalidPacketOffsetError, "kAudioFileInvalidPacketOffsetError", "AudioFileInvalidPacketOffsetError",
     "A packet offset was past the end of the file, or not at the end of the file when a VBR format was written, or a "
     "corrupt packet size was read when the packet table was built."},
    {kAudioFilePermissionsError, "kAudioFilePermissionsError", "AudioFilePermissionsError",
     "The operation violated the file permissions. For example, an attempt was made to write to a file opened with the "
     "kAudioFileReadPermission constant."},
    {kAudioFileUnsupportedPropertyError, "kAudioFileUnsupportedPropertyError", "AudioFileUnsupportedPropertyError",
     "A file property is not supported."},
    {kAudioFileUnsupportedFileTypeError, "kAudioFileUnsupportedFileTypeError", "AudioFileUnsupportedFileTypeError",
     "The file type is not supported."},
    {kAudioFileUnspecifiedError, "kAudioFileUnspecifiedError", "AudioFileUnspecifiedError",
     "An unspecified error occured."},
    {kAudioFileFileNotFoundError, "kAudioFileFileNotFoundError", nullptr, nullptr},
    {kAudioFilePositionError, "kAudioFilePositionError", nullptr, nullptr},
    {kAudioFileEndOfFileError, "kAudioFileEndOfFileError", nullptr, nullptr},
    {kAudioFileNotOpenError, "kAudioFileNotOpenError", nullptr, nullptr},
    {-50, nullptr, "AudioFileBadParameter",
     "An invalid parameter was passed, possibly the current packet and/or the inNumberOfPackets."},
};

// The result points into the static table, so it is not freed; null means no row matches. If two
// rows shared a status, the first would win.
const Known* find(int32_t status)
{
    for (const Known& known : kKnown)
        if (known.status == status)
            return &known;
    return nullptr;
}

} // namespace

void audio_file_raise(int32_t status)
{
    if (status == 0)
        return;
    // A row without a name falls through to the general exception below.
    if (const Known* known = find(status); known && known->name)
        throw AudioFileException(known->name, known->reason);
    // The status's four bytes, most significant first, as the service spells its codes.
    std::string bytes;
    // For 0x61626300 the four shifts give 0x61, 0x62, 0x63 and 0x00, so the text is "abc?": an
    // unprintable byte becomes a question mark and the length stays four.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((uint32_t(status) >> shift) & 0xff);
        // Where char is signed, a byte from 0x80 up is negative, which isprint does not accept;
        // hence the cast.
        bytes += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    }
    throw AudioFileException("AudioFileUknownError",
                             stringWithFormat("An unknown error type %d occured. [%s]", status, bytes.c_str()));
}

const char* audio_file_status_name(int32_t status)
{
    const Known* known = find(status);
    // A row without a constant gets the fallback as well: -50 can be raised by name but is
    // "unknown error" here.
    return known && known->constant ? known->constant : "unknown error";
}

std::string audio_file_status_error(int32_t status)
{
    return stringWithFormat("Error Domain=NSOSStatusErrorDomain Code=%d \"(null)\"", status);
}
