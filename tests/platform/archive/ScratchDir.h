/*
 * Gives a test its own temporary folder, which lives as long as the object, and a sorted listing
 * to compare.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder for one test, removed afterwards.
class ScratchDir {
public:
    ScratchDir()
    {
        // mkdtemp writes the unique name over the six X's, so the text must be modifiable.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-archive-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        // The error-code form doesn't throw from the destructor.
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

    // Every path below the folder, relative to it, sorted.
    std::vector<std::string> contents() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path))
            names.push_back(entry.path().lexically_relative(m_path).string());
        // Directory iteration has no fixed order.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};
