#pragma once
#include "tools/standin/FlvLoop.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

namespace httplib {
struct Response;
}

namespace lumora {

// The stand-in's media and pages: `/live/<name>` an endless HTTP-FLV stream (the generated
// clip looped at real time), `/media/<file>` the generated files with byte ranges, and
// `/static/html/android/<page>` the chat pages.
class MediaRoutes {
public:
    // `stopping` ends every stream when it turns true.
    MediaRoutes(std::filesystem::path media, std::filesystem::path pages, const std::atomic<bool>& stopping);

    // Answers a path below one of the three prefixes; false for any other path.
    bool answer(const std::string& path, httplib::Response& res) const;

private:
    void streamLive(httplib::Response& res) const;
    void serveFile(const std::filesystem::path& folder, const std::string& name, httplib::Response& res) const;

    std::filesystem::path m_media;
    std::filesystem::path m_pages;
    std::optional<FlvLoop> m_liveClip;
    const std::atomic<bool>& m_stopping;
};

} // namespace lumora
