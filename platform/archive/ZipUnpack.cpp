/*
 * Inflates a zip archive into a scratch folder and renames that folder into place once the whole
 * directory has been walked without a failure. unpackZip opens the archive and hands it to an
 * Unpacker, which moves the zip handle from entry to entry. For each file entry, unpackCurrent
 * judges the name, type, encryption and claimed size before extractFile writes data. The handle
 * itself remembers the current entry, so the calls on it must keep this order. The count of
 * inflated bytes runs across all entries, and the first failure ends the walk.
 */
#include "platform/archive/ZipUnpack.h"

#include "platform/archive/EntryPath.h"
#include "platform/archive/ScratchFolder.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unzip.h>

namespace lumora {

namespace fs = std::filesystem;

namespace {

// Hosts of "version made by" whose external attributes carry a unix mode in the high 16 bits.
constexpr unsigned long kMadeByUnix = 3;
constexpr unsigned long kMadeByOSX = 19;
constexpr unsigned long kEncryptedFlag = 1;
constexpr size_t kMaxNameLength = 0xffff; // the header's name length is 16 bits

UnpackResult failed(UnpackFailure failure, std::string message) { return {failure, std::move(message)}; }

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using ZipReader = std::unique_ptr<void, ZipCloser>;

struct CurrentFileCloser {
    void operator()(void* zip) const { unzCloseCurrentFile(zip); }
};

// Owns one descriptor, negative when the open failed. The destructor drops the result of closing,
// which suits the paths that already report a failure; the success path uses close() to learn it.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now and says whether the file was written whole.
    bool close()
    {
        int fd = m_fd;
        // Cleared before closing so that the destructor does not close the same number again, when
        // it could already belong to another file.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// write may take only part of the data, so the loop advances by what was accepted: 65536 bytes of
// which 40000 are taken leave 25536 for the next turn. An interrupted call is retried, and a
// result of zero counts as failure so the loop cannot spin.
bool writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        length -= size_t(written);
    }
    return true;
}

class Unpacker {
public:
    Unpacker(unzFile zip, fs::path folder, const UnpackLimits& limits)
        : m_zip(zip), m_folder(std::move(folder)), m_limits(limits), m_name(kMaxNameLength + 1, '\0')
    {
    }

    UnpackResult unpackAll()
    {
        unz_global_info64 global{};
        if (unzGetGlobalInfo64(m_zip, &global) != UNZ_OK) {
            return failed(UnpackFailure::NotAnArchive, "the archive's directory cannot be read");
        }
        // A claimed count over the limit is refused before any entry is read. The loop below
        // counts again, because the claim may be lower than what the directory holds.
        if (global.number_entry > m_limits.maxEntries) {
            return tooManyEntries();
        }
        // An empty archive is a success and yields an empty folder.
        if (global.number_entry == 0) {
            return {};
        }
        size_t count = 0;
        int status = unzGoToFirstFile(m_zip);
        for (; status == UNZ_OK; status = unzGoToNextFile(m_zip)) {
            if (++count > m_limits.maxEntries) {
                return tooManyEntries();
            }
            if (UnpackResult entry = unpackCurrent(); !entry.ok()) {
                return entry;
            }
        }
        // Only the end-of-list status means that every entry was visited; any other one stopped
        // the walk early.
        if (status != UNZ_END_OF_LIST_OF_FILE) {
            return failed(UnpackFailure::CorruptEntry, "the archive's directory is damaged after entry " + std::to_string(count));
        }
        return {};
    }

private:
    UnpackResult tooManyEntries() const
    {
        return failed(UnpackFailure::TooManyEntries, "the archive holds more than " + std::to_string(m_limits.maxEntries) + " entries");
    }

    UnpackResult unpackCurrent()
    {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, m_name.data(), uLong(m_name.size()), nullptr, 0, nullptr, 0) != UNZ_OK) {
            return failed(UnpackFailure::CorruptEntry, "an entry's header cannot be read");
        }
        const std::string name = m_name.substr(0, info.size_filename);
        const auto inside = entryPathInside(name);
        if (!inside) {
            return failed(UnpackFailure::UnsafeEntry, "entry \"" + name + "\" would land outside the folder");
        }
        // The high byte of "version made by" is the host: 0x0314 >> 8 is 3, unix. For hosts other
        // than the two known ones the type stays 0, and only a trailing "/" in the name marks a
        // folder.
        const unsigned long host = info.version >> 8;
        const mode_t type = (host == kMadeByUnix || host == kMadeByOSX) ? mode_t(info.external_fa >> 16) & S_IFMT : 0;
        // A unix mode of 0120777 masks to S_IFLNK and is refused here, so no link is created that
        // a later entry could be written through.
        if (type != 0 && type != S_IFREG && type != S_IFDIR) {
            return failed(UnpackFailure::UnsafeEntry, "entry \"" + name + "\" is a link or a special file");
        }
        const bool isFolder = type == S_IFDIR || name.ends_with('/');
        if (isFolder) {
            std::error_code ec;
            fs::create_directories(m_folder / *inside, ec);
            return ec ? cannotWrite(name) : UnpackResult{};
        }
        // Joined to m_folder, an empty path would name the folder itself, which is fine for a
        // folder entry but not for a file.
        if (inside->empty()) {
            return failed(UnpackFailure::UnsafeEntry, "entry \"" + name + "\" names no file");
        }
        if (info.flag & kEncryptedFlag) {
            return failed(UnpackFailure::CorruptEntry, "entry \"" + name + "\" is encrypted");
        }
        // The subtraction cannot wrap: passing maxBytes ends the unpack, so m_inflated is at most
        // maxBytes here. With a cap of 100 and 70 already inflated, an entry claiming 31 is
        // refused before its file is made.
        if (info.uncompressed_size > m_limits.maxBytes - m_inflated) {
            return tooLarge();
        }
        return extractFile(name, *inside, info.uncompressed_size);
    }

    UnpackResult extractFile(const std::string& name, const fs::path& inside, uint64_t claimedSize)
    {
        const fs::path target = m_folder / inside;
        std::error_code ec;
        // The error is looked at together with the result of the open. A name that occurs twice is
        // truncated and written again, so the last entry wins.
        fs::create_directories(target.parent_path(), ec);
        // Nothing in the fresh folder is a link, so O_NOFOLLOW only guards against surprises.
        FileDescriptor file(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (ec || file.get() < 0) {
            return cannotWrite(name);
        }
        if (unzOpenCurrentFile(m_zip) != UNZ_OK) {
            return failed(UnpackFailure::CorruptEntry, "entry \"" + name + "\" cannot be read (damaged or an unknown method)");
        }
        // Closes the entry on every early return below.
        std::unique_ptr<void, CurrentFileCloser> reading(m_zip);
        uint64_t written = 0;
        for (;;) {
            int got = unzReadCurrentFile(m_zip, m_buffer.data(), unsigned(m_buffer.size()));
            if (got < 0) {
                return failed(UnpackFailure::CorruptEntry, "entry \"" + name + "\" holds damaged data");
            }
            if (got == 0) {
                break;
            }
            written += unsigned(got);
            m_inflated += unsigned(got);
            // Checked before the write, so bytes beyond the cap do not reach the disk even when
            // the header claimed fewer.
            if (m_inflated > m_limits.maxBytes) {
                return tooLarge();
            }
            if (!writeAll(file.get(), m_buffer.data(), size_t(got))) {
                return cannotWrite(name);
            }
        }
        if (written != claimedSize) {
            return failed(UnpackFailure::CorruptEntry, "entry \"" + name + "\" is not the size its header says");
        }
        // minizip reports a CRC mismatch only from this call, and only once the data was read to
        // its end. release() hands over the closing, so it happens once and its result is seen.
        if (unzCloseCurrentFile(reading.release()) != UNZ_OK) {
            return failed(UnpackFailure::CorruptEntry, "entry \"" + name + "\" fails its CRC check");
        }
        return file.close() ? UnpackResult{} : cannotWrite(name);
    }

    UnpackResult tooLarge() const
    {
        return failed(UnpackFailure::TooLarge, "the archive unpacks to more than " + std::to_string(m_limits.maxBytes) + " bytes");
    }

    static UnpackResult cannotWrite(const std::string& name)
    {
        return failed(UnpackFailure::CannotWrite, "entry \"" + name + "\" cannot be written");
    }

    unzFile m_zip;
    fs::path m_folder;
    UnpackLimits m_limits;
    // Reused for each entry; one byte longer than the longest possible name, leaving room for the
    // terminating zero.
    std::string m_name;
    std::array<char, 64 * 1024> m_buffer{};
    uint64_t m_inflated = 0;
};

} // namespace

UnpackResult unpackZip(const fs::path& archive, const fs::path& destination, const UnpackLimits& limits)
{
    ZipReader zip(unzOpen64(archive.c_str()));
    if (!zip) {
        return failed(UnpackFailure::NotAnArchive, archive.filename().string() + " is not a readable zip archive");
    }
    fs::path target = fs::absolute(destination).lexically_normal();
    if (!target.has_filename()) { // written with a trailing "/"
        target = target.parent_path();
    }
    std::error_code ec;
    // A failure here is not checked on its own: the scratch folder then cannot be made, which is
    // reported below.
    fs::create_directories(target.parent_path(), ec);
    ScratchFolder unpacked(target, ".unpacking");
    if (!unpacked.made()) {
        return failed(UnpackFailure::CannotWrite, "no folder can be made beside " + target.string());
    }
    // The Unpacker and its open files are gone by the end of this statement, before the folder is
    // renamed. If the result is a failure, the destructor of `unpacked` removes what was written.
    UnpackResult result = Unpacker(zip.get(), unpacked.path(), limits).unpackAll();
    if (result.ok() && !unpacked.replace(target)) {
        return failed(UnpackFailure::CannotWrite, "the unpacked folder cannot be moved to " + target.string());
    }
    return result;
}

} // namespace lumora
