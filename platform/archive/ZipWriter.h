#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumora {

// Writes a zip archive entry by entry. Names are written exactly as given, hostile ones
// ("../x", "/abs") included, so tests and the stand-in service can build any archive a
// peer might send. Every entry carries a unix mode (version made by 3).
class ZipWriter {
public:
    enum class Method { Stored, Deflated };

    // Creates (or truncates) the archive at path; ok() says whether that worked.
    explicit ZipWriter(const std::filesystem::path& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool ok() const { return m_zip != nullptr && m_ok; }

    // A regular file entry (mode 0644) holding bytes.
    bool addFile(std::string_view name, std::string_view bytes, Method method = Method::Deflated);
    // A symbolic-link entry whose content is the link's target.
    bool addSymlink(std::string_view name, std::string_view target);
    // Writes the central directory; false when the archive could not be completed.
    bool close();

private:
    bool addEntry(std::string_view name, std::string_view bytes, uint32_t unixMode, Method method);

    void* m_zip = nullptr;
    bool m_ok = true;
};

} // namespace lumora
