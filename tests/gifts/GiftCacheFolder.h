#pragma once
// A fresh application home for one test, so that its gift cache and user defaults start empty
// and the gift manager starts as in a new run.
#include "gifts/GiftManager.h"
#include "platform/foundation/AppFolders.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class GiftCacheFolder {
public:
    GiftCacheFolder()
        : m_previous(lumora::AppFolders::home())
    {
        std::string pattern = (m_previous / "gift-home-XXXXXX").string();
        m_home = ::mkdtemp(pattern.data());
        lumora::AppFolders::setHome(m_home);
        GiftManager::resetForNewRun();
    }
    ~GiftCacheFolder()
    {
        GiftManager::resetForNewRun();
        lumora::AppFolders::setHome(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }
    const std::filesystem::path& home() const { return m_home; }

    // The names inside the cache folder, sorted, sub-folders' contents included.
    std::vector<std::string> cacheContents() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(GiftManager::cacheDirectory(), error), end;
             !error && it != end; it.increment(error))
            names.push_back(it->path().lexically_relative(GiftManager::cacheDirectory()).string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_home;
};
