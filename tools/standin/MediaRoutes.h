#pragma once
#include "tools/standin/FlvLoop.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
struct Response;
}

namespace lumora {

// The stand-in's media and pages: `/live/<name>` an endless HTTP-FLV stream (the generated
// clip looped at real time), `/media/<file>` the generated files with byte ranges (read from the file range by range), and
// `/static/html/android/<page>` the chat pages.
class MediaRoutes {
public:
    // `stopping` ends every stream when it turns true.
    MediaRoutes(std::filesystem::path media, std::filesystem::path pages, const std::atomic<bool>& stopping);

    // Answers a path below one of the three prefixes; false for any other path.
    bool answer(const std::string& path, httplib::Response& res) const;
    // Streams this FLV file from now on (streams already playing keep theirs); false, and the
    // clip kept, when it is no FLV.
    bool setLiveClip(const std::filesystem::path& file);

private:
    void streamLive(httplib::Response& res) const;
    void serveFile(const std::filesystem::path& folder, const std::string& name, httplib::Response& res) const;

    std::filesystem::path m_media;
    std::filesystem::path m_pages;
    std::shared_ptr<const FlvLoop> liveClip() const;

    mutable std::mutex m_clipLock;
    std::shared_ptr<const FlvLoop> m_liveClip;
    const std::atomic<bool>& m_stopping;
};

} // namespace lumora
