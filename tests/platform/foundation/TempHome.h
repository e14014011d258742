/*
 * Points AppFolders at a newly made temporary directory; the destructor deletes it but does not
 * set the former home again.
 */
#pragma once
#include "platform/foundation/AppFolders.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh app home for one test, removed afterwards.
class TempHome {
public:
    TempHome()
    {
        // mkdtemp writes the final name over the six X's, so it needs a mutable buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-home-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
        lumora::AppFolders::setHome(m_path);
    }
    ~TempHome()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
