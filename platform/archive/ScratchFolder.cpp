/*
 * Builds a folder under a temporary name and puts it in place by renames, so its content is not
 * copied. An empty m_path means there is nothing to remove, whether the folder was not made or has
 * been moved away.
 */
#include "platform/archive/ScratchFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace lumora {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const fs::path& beside, const char* purpose)
{
    // mkdtemp fills in the X's in place, so `pattern` ends up as the real name: "/data/set" with
    // ".unpacking" gives "/data/.set.unpacking-" plus six characters.
    std::string pattern = (beside.parent_path() / ("." + beside.filename().string() + purpose + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) {
        m_path = pattern;
    }
}

ScratchFolder::~ScratchFolder()
{
    if (made()) {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
}

bool ScratchFolder::replace(const fs::path& destination)
{
    std::error_code ec;
    fs::rename(m_path, destination, ec); // also takes the place of an empty folder
    if (!ec) {
        m_path.clear();
        return true;
    }
    if (!fs::is_directory(destination, ec)) {
        return false;
    }
    ScratchFolder previous(destination, ".previous");
    if (!previous.made()) {
        return false;
    }
    // The old folder lands on the empty one just made. If the next rename fails it moves back;
    // otherwise the destructor of `previous` deletes it.
    fs::rename(destination, previous.path(), ec);
    if (ec) {
        return false;
    }
    fs::rename(m_path, destination, ec);
    if (ec) {
        fs::rename(previous.path(), destination, ec);
        if (ec) {
            previous.m_path.clear(); // keep the old content rather than lose it
        }
        return false;
    }
    m_path.clear();
    return true;
}

} // namespace lumora
