#include "tools/standin/MediaRoutes.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

namespace lumora {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kLive = "/live/";
constexpr std::string_view kMedia = "/media/";
constexpr std::string_view kPages = "/static/html/android/";
// A new viewer gets this much of the stream at once, so that its player starts without waiting;
// after that the stream keeps pace with real time.
constexpr auto kLead = 1000ms;
constexpr auto kPace = 20ms;
// A file is sent in pieces of this size.
constexpr size_t kReadChunk = 64 * 1024;

// A file name of letters, digits, "_", "-" and ".", not starting with ".": nothing outside the folder.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name.front() != '.' && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

const char* contentType(const std::string& name)
{
    auto endsWith = [&](std::string_view end) {
        return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    if (endsWith(".html"))
        return "text/html; charset=utf-8";
    if (endsWith(".js"))
        return "application/javascript; charset=utf-8";
    if (endsWith(".css"))
        return "text/css; charset=utf-8";
    if (endsWith(".mp4"))
        return "video/mp4";
    if (endsWith(".flv"))
        return "video/x-flv";
    return "application/octet-stream";
}

void notFound(httplib::Response& res)
{
    res.status = 404;
    res.set_content("not found", "text/plain");
}

} // namespace

MediaRoutes::MediaRoutes(std::filesystem::path media, std::filesystem::path pages, const std::atomic<bool>& stopping)
    : m_media(std::move(media))
    , m_pages(std::move(pages))
    , m_stopping(stopping)
{
    setLiveClip(m_media / "clip.flv");
}

bool MediaRoutes::setLiveClip(const std::filesystem::path& file)
{
    auto clip = FlvLoop::load(file);
    if (!clip)
        return false;
    std::lock_guard lock(m_clipLock);
    m_liveClip = std::make_shared<const FlvLoop>(std::move(*clip));
    return true;
}

std::shared_ptr<const FlvLoop> MediaRoutes::liveClip() const
{
    std::lock_guard lock(m_clipLock);
    return m_liveClip;
}

bool MediaRoutes::answer(const std::string& path, httplib::Response& res) const
{
    auto below = [&](std::string_view prefix) { return path.compare(0, prefix.size(), prefix) == 0; };
    if (below(kLive))
        streamLive(res);
    else if (below(kMedia))
        serveFile(m_media, path.substr(kMedia.size()), res);
    else if (below(kPages))
        serveFile(m_pages, path.substr(kPages.size()), res);
    else
        return false;
    return true;
}

// Every stream address plays the same clip; the stream ends when the viewer goes away or the
// service stops.
void MediaRoutes::streamLive(httplib::Response& res) const
{
    auto clip = liveClip();
    if (!clip)
        return notFound(res);
    struct Position {
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        bool opened = false;
        uint64_t next = 0;
    };
    auto position = std::make_shared<Position>();
    res.set_chunked_content_provider("video/x-flv", [this, clip, position](size_t, httplib::DataSink& sink) {
        if (m_stopping || !sink.is_writable())
            return false;
        if (!position->opened) {
            position->opened = true;
            return sink.write(clip->opening().data(), clip->opening().size());
        }
        auto due = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                         position->start + kLead);
        std::string bytes;
        while (clip->timestamp(position->next) <= static_cast<uint64_t>(due.count()))
            bytes += clip->tag(position->next++);
        if (bytes.empty()) {
            std::this_thread::sleep_for(kPace);
            return true;
        }
        return sink.write(bytes.data(), bytes.size());
    });
}

// The server asks the provider only for the bytes a request's ranges cover, so a seek in a long
// replay reads those bytes from the file and nothing else.
void MediaRoutes::serveFile(const std::filesystem::path& folder, const std::string& name, httplib::Response& res) const
{
    auto file = isPlainName(name) ? std::make_shared<std::ifstream>(folder / name, std::ios::binary) : nullptr;
    std::error_code error;
    auto size = file && *file ? std::filesystem::file_size(folder / name, error) : 0;
    if (!file || !*file || error)
        return notFound(res);
    res.set_content_provider(size, contentType(name), [file](size_t offset, size_t length, httplib::DataSink& sink) {
        std::array<char, kReadChunk> chunk;
        file->clear();
        file->seekg(static_cast<std::streamoff>(offset));
        file->read(chunk.data(), static_cast<std::streamsize>(std::min(length, chunk.size())));
        auto got = static_cast<size_t>(file->gcount());
        return got > 0 && sink.write(chunk.data(), got);
    });
}

} // namespace lumora
