// The local-file kind of media source.
#include "player/engine/MediaSourcePrivate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

struct FileSource {
    int fd;
};

int file_source_read(void* opaque, uint8_t* buffer, int size)
{
    auto* file = static_cast<FileSource*>(opaque);
    ssize_t n;
    // A signal can interrupt the call before any byte arrives; that is no error, so it is tried
    // again.
    do {
        n = ::read(file->fd, buffer, size_t(size));
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return AVERROR(errno);
    // FFmpeg expects the end as AVERROR_EOF, not as 0. A short read is passed on as it is.
    return n == 0 ? AVERROR_EOF : int(n);
}

int64_t file_source_seek(void* opaque, int64_t offset, int whence)
{
    auto* file = static_cast<FileSource*>(opaque);
    // A question about the size, which must not move the reading position.
    if (whence & AVSEEK_SIZE) {
        struct stat st;
        return fstat(file->fd, &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is FFmpeg's own flag and means nothing to lseek, so it is removed.
    const off_t at = lseek(file->fd, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}

int file_source_open(void* priv, const char* url, MediaSource* source, AVDictionary**)
{
    auto* file = static_cast<FileSource*>(priv);
    file->fd = ::open(url, O_RDONLY | O_CLOEXEC);
    if (file->fd < 0)
        return -1;
    source->io = media_source_new_io(file, file_source_read, file_source_seek);
    // A failed open must close its descriptor itself: media_source_open then frees the private
    // block without calling close.
    if (!source->io) {
        ::close(file->fd);
        return -1;
    }
    return 0;
}

void file_source_close(void* priv)
{
    auto* file = static_cast<FileSource*>(priv);
    ::close(file->fd);
    std::free(file);
}

} // namespace

// There is no get_io, because open has already set the byte stream.
const MediaSourceKind file_source_kind = {
    "file", file_source_open, nullptr, nullptr, nullptr, file_source_close, sizeof(FileSource),
};
