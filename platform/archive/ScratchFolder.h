#pragma once
#include <filesystem>

namespace lumora {

// A hidden folder made beside `beside` (same file system, so it can be renamed over it),
// removed with what it holds unless it was moved into place.
class ScratchFolder {
public:
    ScratchFolder(const std::filesystem::path& beside, const char* purpose);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool made() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }

    // Moves this folder to `destination`, taking the place of a folder there, which is removed.
    // On failure `destination` is as it was.
    bool replace(const std::filesystem::path& destination);

private:
    std::filesystem::path m_path;
};

} // namespace lumora
