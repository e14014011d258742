/*
 * Writes zip entries through minizip, with addFile and addSymlink both going through addEntry. A
 * failure sticks in m_ok: later entries are refused and close() returns false. The archive is
 * complete only after close() has succeeded.
 */
#include "platform/archive/ZipWriter.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <zip.h>

namespace lumora {

namespace {
// The high byte of "version made by": 3 means the external attributes hold a unix mode.
constexpr unsigned long kVersionMadeByUnix = 3ul << 8;
constexpr unsigned long kZipVersion = 20;
}

ZipWriter::ZipWriter(const std::filesystem::path& path)
    : m_zip(zipOpen64(path.c_str(), APPEND_STATUS_CREATE))
{
}

ZipWriter::~ZipWriter()
{
    // The result is lost here, so a caller who needs it calls close() first; this second call then
    // finds a null handle and does nothing.
    close();
}

bool ZipWriter::addFile(std::string_view name, std::string_view bytes, Method method)
{
    return addEntry(name, bytes, S_IFREG | 0644, method);
}

bool ZipWriter::addSymlink(std::string_view name, std::string_view target)
{
    // The link type sits in the mode, and unpackZip refuses such an entry.
    return addEntry(name, target, S_IFLNK | 0777, Method::Stored);
}

bool ZipWriter::addEntry(std::string_view name, std::string_view bytes, uint32_t unixMode, Method method)
{
    if (!ok()) {
        return false;
    }
    zip_fileinfo info{};
    // The mode goes in the high 16 bits: 0100644 is 0x81A4 and becomes 0x81A40000.
    info.external_fa = static_cast<uLong>(unixMode) << 16;
    const std::string entryName(name);
    const int compression = method == Method::Deflated ? Z_DEFLATED : 0;
    const int level = method == Method::Deflated ? Z_DEFAULT_COMPRESSION : 0;
    m_ok = zipOpenNewFileInZip4_64(m_zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   compression, level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                   nullptr, 0, kVersionMadeByUnix | kZipVersion, 0, 0) == ZIP_OK;
    // Written in slices: one call takes at most an unsigned int of bytes.
    constexpr size_t kSlice = 1u << 30;
    // 2.5 GiB goes out as slices of 1, 1 and 0.5 GiB; empty content skips the loop and leaves an
    // entry of no bytes.
    for (size_t at = 0; m_ok && at < bytes.size(); at += kSlice) {
        const auto length = static_cast<unsigned>(std::min(kSlice, bytes.size() - at));
        m_ok = zipWriteInFileInZip(m_zip, bytes.data() + at, length) == ZIP_OK;
    }
    // Runs after a failed write too, so that the entry does not stay open in the handle.
    const bool closed = zipCloseFileInZip(m_zip) == ZIP_OK;
    m_ok = m_ok && closed;
    return m_ok;
}

bool ZipWriter::close()
{
    if (m_zip == nullptr) {
        return false;
    }
    const bool closed = zipClose(m_zip, nullptr) == ZIP_OK;
    m_zip = nullptr;
    m_ok = m_ok && closed;
    return m_ok;
}

} // namespace lumora
