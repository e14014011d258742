/*
 * Reads whole files and replaces them through a temporary file and a rename. The public writers
 * all end in replaceFile(), differing in the mode and in whether they wait for the disk. A failing
 * step there records its errno per thread, which lastWriteFailure() later sorts into two kinds.
 * The simulated full disk is a folder shared by all threads under its own mutex, checked before
 * anything is created.
 */
#include "platform/foundation/Files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora {
namespace {

bool writeAll(int fd, const uint8_t* data, size_t size)
{
    // write() may take only part of the bytes, so the rest is offered again until none is left.
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A successful write does not reset this, so it means something only after a write on the same
// thread has returned false.
thread_local int t_lastWriteError = 0;

// Keeps why the write failed, before a clean-up step can change errno.
bool failedWith(int error)
{
    t_lastWriteError = error;
    return false;
}

std::mutex g_fullDiskMutex;
std::filesystem::path g_fullDisk;

bool onFullDisk(const std::filesystem::path& path)
{
    std::lock_guard lock(g_fullDiskMutex);
    if (g_fullDisk.empty())
        return false;
    // Compares path text only, without resolving links. Under /a/b, the path /a/b/c gives "c" and
    // matches, while /a/bc gives "../bc" and does not.
    const auto relative = path.lexically_relative(g_fullDisk);
    return !relative.empty() && *relative.begin() != "..";
}

// The bytes go to a temporary file beside `path`, which is then renamed over it; `synced`
// waits for them to reach the disk first.
bool replaceFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, mode_t mode, bool synced)
{
    if (onFullDisk(path))
        return failedWith(ENOSPC);
    // The result is not needed: if the folder is still missing, mkstemp() fails and supplies the
    // error.
    if (path.has_parent_path())
        createPrivateFolders(path.parent_path());
    // The temporary file shares the target's folder because rename() cannot cross file systems.
    // mkstemp() overwrites the X's in place, so temp then holds the real name.
    std::string temp = path.string() + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return failedWith(errno);
    // The chain stops at the first failure, so errno still belongs to that step when it is saved
    // below.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes.data(), bytes.size()) && (!synced || ::fsync(fd) == 0);
    int error = ok ? 0 : errno;
    // Closing can report a late write error. It counts only if nothing failed earlier, which keeps
    // the first cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok)
        return true;
    ::unlink(temp.c_str());
    return failedWith(error);
}

} // namespace

bool createPrivateFolders(const std::filesystem::path& folder)
{
    std::error_code error;
    if (folder.empty() || std::filesystem::is_directory(folder, error))
        return !folder.empty();
    if (folder.has_parent_path() && folder.parent_path() != folder)
        createPrivateFolders(folder.parent_path());
    // mkdir() also fails when someone else has just created the folder, hence the second look.
    return ::mkdir(folder.c_str(), 0700) == 0 || std::filesystem::is_directory(folder, error);
}

std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // Sized by what the file says, and grown should it have more (a file being written).
    struct stat info {};
    std::vector<uint8_t> bytes(::fstat(fd, &info) == 0 && info.st_size > 0 ? size_t(info.st_size) : 0);
    size_t used = 0;
    bool ok = true;
    for (;;) {
        // A full buffer grows even at the expected size, since only a read returning 0 proves the
        // end. A 10-byte file fills 10 bytes, grows the buffer to 4096, reads 0 and is cut back to
        // 10.
        if (used == bytes.size())
            bytes.resize(std::max<size_t>(bytes.size() * 2, 4096));
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        used += size_t(n);
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    bytes.resize(used);
    return bytes;
}

bool writeFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, mode_t mode)
{
    return replaceFile(path, bytes, mode, true);
}

bool writeCacheFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    return replaceFile(path, bytes, 0600, false);
}

bool writeFileAtomically(const std::filesystem::path& path, const std::string& text, mode_t mode)
{
    return writeFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), mode);
}

WriteFailure lastWriteFailure()
{
    return t_lastWriteError == ENOSPC || t_lastWriteError == EDQUOT ? WriteFailure::OutOfSpace
                                                                     : WriteFailure::NotWritable;
}

void simulateFullDiskUnder(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_fullDiskMutex);
    g_fullDisk = folder;
}

} // namespace lumora
